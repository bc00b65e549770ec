#include "tests/ui/ScreenScope.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/PointView.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

PointView* square(QWidget* parent, PointRect frame, const QColor& color)
{
    auto* view = new PointView(parent);
    view->setFrame(frame);
    view->setBackgroundColor(color);
    return view;
}

// A window with, from the bottom up: a red field, a blue square in a
// transparent container, the view under test inside that container (with a
// child of its own) and a green square over it.
TEST(Backdrop, HoldsWhatLiesUnderTheViewAndNothingAboveOrInsideIt)
{
    const ScreenScope screen({100, 100, 2});
    PointView window;
    window.setFrame({0, 0, 100, 100});
    window.setBackgroundColor(Qt::white);
    square(&window, {0, 0, 100, 100}, Qt::red);
    auto* container = new PointView(&window);
    container->setFrame({10, 10, 80, 80});
    square(container, {0, 0, 20, 20}, Qt::blue);
    PointView* view = square(container, {10, 10, 40, 40}, Qt::yellow);
    square(view, {0, 0, 10, 10}, Qt::black);
    square(container, {30, 30, 10, 10}, Qt::green);
    auto* hidden = square(container, {10, 10, 5, 5}, Qt::cyan);
    hidden->hide();
    hidden->stackUnder(view);

    const QImage backdrop = Backdrop::under(*view).toImage();
    ASSERT_EQ(backdrop.size(), QSize(80, 80));
    const struct {
        QPoint pixel;  // in the view, at 2 pixels per point
        QColor color;
    } cases[] = {
        {{2, 2}, Qt::blue},   // the square stacked below, through the container
        {{30, 30}, Qt::red},  // the field under the container
        {{50, 50}, Qt::red},  // under the green square, which lies above
        {{79, 79}, Qt::red},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backdrop.pixelColor(c.pixel), c.color) << c.pixel.x() << "," << c.pixel.y();
}

}  // namespace
