/*
 * Owns a main screen and lets one camera screen, owned elsewhere, cover it at a time. pushed_
 * tells which is in front: a push sets it and hides the main view, and a pop clears it and shows
 * that view again. A screen change asked for in between waits in screenChange_ for the pop.
 */
#include "ui/main/NavigationController.h"

#include "ui/camera/CameraViewController.h"

NavigationController::NavigationController(std::unique_ptr<ViewController> root)
    : root_(std::move(root)), view_(new PointView)
{
    root_->setNavigationController(this);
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

void NavigationController::pushViewController(CameraViewController* screen, bool)
{
    if (pushed_)
        return;
    pushed_ = screen;
    PointView* shown = screen->view();
    screen->setPopAction([this] { popViewControllerAnimated(true); });
    shown->setParent(view_);
    shown->setFrame({0, 0, view_->frame().width, view_->frame().height});
    screen->viewWillAppear();
    shown->show();
    shown->raise();
    root_->view()->hide();
    screen->viewDidAppear();
}

void NavigationController::popViewControllerAnimated(bool)
{
    if (!pushed_)
        return;
    CameraViewController* leaving = pushed_;
    pushed_ = nullptr;
    leaving->viewWillDisappear();
    // pushed_ is null by now, so followScreen() runs the change instead of storing it again.
    if (screenChange_)
        followScreen(std::exchange(screenChange_, nullptr));
    root_->view()->show();
    leaving->view()->hide();
}

void NavigationController::followScreen(std::function<void()> changeScreen)
{
    if (pushed_) {
        screenChange_ = std::move(changeScreen);
        return;
    }
    changeScreen();
    root_->layOutAgain();
    // Read last, as the change and the new layout may resize the main view.
    view_->setFrame(root_->view()->frame());
}
