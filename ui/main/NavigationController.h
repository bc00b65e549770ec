#pragma once

#include "ui/kit/PointView.h"
#include "ui/main/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

// The navigation stack of the window: its first screen is the main screen,
// whose view fills the stack's view; the camera screen goes on top of it and
// comes off again. A screen on top covers the stack's view.
class NavigationController {
public:
    explicit NavigationController(std::unique_ptr<ViewController> root);
    ~NavigationController();
    NavigationController(const NavigationController&) = delete;
    NavigationController& operator=(const NavigationController&) = delete;

    // The main screen: the first of the stack.
    std::vector<ViewController*> viewControllers() const;
    ViewController* topViewController() const { return root_.get(); }

    // The screen pushed over the main one, if any; it stays its owner's.
    CameraViewController* pushedViewController() const { return pushed_; }
    // Does nothing while a screen is on top already. Without animations
    // on this desktop.
    void pushViewController(CameraViewController* screen, bool animated);
    void popViewControllerAnimated(bool animated);
    PointView* view() const { return view_; }
    // `changeScreen` run and the main screen laid out again for the screen it
    // leaves, now, or, while a screen is on top (which keeps its layout), as
    // that one comes off; a later call replaces one still waiting.
    void followScreen(std::function<void()> changeScreen);

private:
    std::unique_ptr<ViewController> root_;
    PointView* view_;
    CameraViewController* pushed_ = nullptr;
    std::function<void()> screenChange_;
};
