#include "ui/main/MainWindow.h"

MainWindow::MainWindow(std::unique_ptr<NavigationController> rootViewController) : root_(std::move(rootViewController))
{
    setWindowTitle("fieldcompass");
    PointView* content = root_->view();
    content->setParent(this);
    setFixedSize(content->size());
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
    else
        show();
    activateWindow();
}
