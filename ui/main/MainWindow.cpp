/*
 * Puts the root controller's view into a top-level window of the same size, shown full screen or
 * with a minimum size, and calls a callback, if set, after each resize.
 */
#include "ui/main/MainWindow.h"

#include <cmath>

MainWindow::MainWindow(std::unique_ptr<NavigationController> rootViewController) : root_(std::move(rootViewController))
{
    setWindowTitle("fieldcompass");
    PointView* content = root_->view();
    content->setParent(this);
    resize(content->size());
    // QWidget::setParent() hides the widget it moves, so it needs showing again.
    content->show();
}

MainWindow::~MainWindow()
{
    // The stack owns its views; take them out of this window before it goes.
    root_->view()->setParent(nullptr);
    root_.reset();
}

void MainWindow::makeKeyAndVisible()
{
    if (fillsScreen_)
        showFullScreen();
    else {
        const double ppp = PointView::pixelsPerPoint();
        setMinimumSize(QSize(int(std::ceil(kMinimumWidthPoints * ppp)), int(std::ceil(kMinimumHeightPoints * ppp))));
        show();
    }
    activateWindow();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (resized_)
        resized_();
}
