#pragma once

#include "ui/kit/PointView.h"

#include <QColor>

#include <optional>

// The spread of a bearing over the compass card: a translucent wedge from
// the card's centre to its rim, `halfWidth` either side of `rotation` (both
// radians, the rotation clockwise from the top as the heading mark's), a
// half width of pi or more the whole card. Hidden while it has no cone.
class BearingConeView : public PointView {
public:
    struct Cone {
        double rotation = 0;
        double halfWidth = 0;
        friend bool operator==(const Cone&, const Cone&) = default;
    };

    explicit BearingConeView(QWidget* parent = nullptr);

    const std::optional<Cone>& cone() const { return cone_; }
    void setCone(std::optional<Cone> cone);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    std::optional<Cone> cone_;
    QColor colour_;
};
