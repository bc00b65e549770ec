#pragma once

#include "ui/kit/PointView.h"

// The photo or video indicator beside the capture-mode switch, bright when
// highlighted.
class CaptureIndicator : public PointView {
public:
    enum class Glyph { Photo, Video };
    explicit CaptureIndicator(Glyph glyph, QWidget* parent = nullptr);

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    Glyph glyph_;
    bool highlighted_ = false;
};
