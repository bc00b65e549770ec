/*
 * Adds the gain after the colour steps already gathered; exposure 1 doubles each colour.
 */
#include "camera/ExposureFilter.h"

#include <cmath>

void ExposureFilter::appendTo(FrameStages& stages) const
{
    stages.colour = ColorMatrix::gain(std::exp2(exposure_.load())).after(stages.colour);
}
