#include "ui/main/NavigationController.h"

NavigationController::NavigationController(std::unique_ptr<ViewController> root)
    : root_(std::move(root)), view_(new PointView)
{
    PointView* screen = root_->view();
    view_->setFrame(screen->frame());
    screen->setParent(view_);
    screen->show();
}

NavigationController::~NavigationController()
{
    // The screens go first: they own views inside this one.
    root_.reset();
    delete view_;
}

std::vector<ViewController*> NavigationController::viewControllers() const { return {root_.get()}; }
