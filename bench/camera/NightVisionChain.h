#pragma once

#include "camera/ExposureFilter.h"
#include "camera/FilterGroup.h"
#include "camera/SaturationFilter.h"
#include "camera/TransformFilter.h"

#include <memory>

namespace camerabench {

// Zoom and gain as the controls set them while night vision is in use; the
// camera keeps saturation at 1, `withSaturation` makes that filter work too.
inline void setWorkingValues(SaturationFilter& saturation, TransformFilter& transform, ExposureFilter& exposure,
                             bool withSaturation)
{
    saturation.setSaturation(withSaturation ? 0.8f : 1.0f);
    transform.setAffineTransform(AffineTransform::scale(2, 2));
    exposure.setExposure(1.5f);
}

struct Chain {
    explicit Chain(unsigned threads, bool withSaturation = false) : group(threads)
    {
        saturation->addTarget(transform);
        transform->addTarget(exposure);
        group.setInitialFilters({saturation});
        group.setTerminalFilter(exposure);
        setWorkingValues(*saturation, *transform, *exposure, withSaturation);
    }
    std::shared_ptr<SaturationFilter> saturation = std::make_shared<SaturationFilter>();
    std::shared_ptr<TransformFilter> transform = std::make_shared<TransformFilter>();
    std::shared_ptr<ExposureFilter> exposure = std::make_shared<ExposureFilter>();
    FilterGroup group;
};

}  // namespace camerabench
