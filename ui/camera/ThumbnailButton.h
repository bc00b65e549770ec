#pragma once

#include "camera/ImageView.h"
#include "ui/kit/PointButton.h"

#include <optional>
#include <string>

// The thumbnail of the newest capture, a button that opens the gallery. It
// also takes the last frame of a finished movie.
class ThumbnailButton : public PointButton, public ImageView {
public:
    explicit ThumbnailButton(QWidget* parent = nullptr) : PointButton(parent) {}

    void setImage(const RasterImage& image) override;
    // The picture in the file, or none for no file or one that does not decode.
    void showFile(const std::optional<std::string>& path);
    bool hasImage() const { return !image(State::Normal).isNull(); }
};
