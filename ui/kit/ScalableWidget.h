#pragma once

#include "settings/ScalableView.h"

class QWidget;

// Any widget seen through the screen-adaptation interface: a kit view
// answers for itself; another widget is of the other kind, with its frame
// taken from and put into its geometry in pixels.
class ScalableWidget : public ScalableView {
public:
    explicit ScalableWidget(QWidget* widget) : widget_(widget) {}

    // The child widgets of `parent` in order, each as a ScalableView.
    static void forEachChildOf(QWidget* parent, const std::function<void(ScalableView&)>& visit);

    Kind kind() const override;
    void forEachSubview(const std::function<void(ScalableView&)>& visit) override;
    PointRect frame() const override;
    void setFrame(const PointRect& frame) override;
    ViewFont viewFont() const override;
    void setViewFont(const ViewFont& font) override;

private:
    QWidget* widget_;
};
