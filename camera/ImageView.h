#pragma once

#include "media/RasterImage.h"

// An image view of the camera screen, such as the one that shows the last
// frame of a finished movie. Main loop only.
class ImageView {
public:
    virtual ~ImageView() = default;
    virtual void setImage(const RasterImage& image) = 0;
};
