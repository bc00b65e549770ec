#pragma once

#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"

#include <optional>

// The compass's calibration prompt: a translucent panel with a figure eight,
// a line asking for that movement and how far the calibration has come. It
// never takes a tap or a drag, so the screen under it stays in use. Its
// texts are laid out at `scale` times their design size, since the screen's
// font scaling does not reach into it.
class CalibrationOverlay : public PointView {
public:
    explicit CalibrationOverlay(double scale, QWidget* parent = nullptr);

    // Directions seen of those wanted; none wanted hides the progress.
    void setProgress(int seen, int wanted);
    // The part done, from 0 to 1; none without directions wanted.
    std::optional<double> progress() const { return progress_; }

    PointLabel* titleLabel() const { return title_; }
    PointLabel* messageLabel() const { return message_; }
    PointLabel* progressLabel() const { return count_; }

protected:
    void paintInPoints(QPainter& painter) override;

private:
    double scale_;
    PointLabel* title_;
    PointLabel* message_;
    PointLabel* count_;
    std::optional<double> progress_;
};
