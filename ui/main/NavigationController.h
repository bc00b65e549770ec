#pragma once

#include "ui/kit/PointView.h"
#include "ui/main/ViewController.h"

#include <memory>
#include <vector>

// The navigation stack of the window: its first screen is the main screen,
// whose view fills the stack's view.
class NavigationController {
public:
    explicit NavigationController(std::unique_ptr<ViewController> root);
    ~NavigationController();
    NavigationController(const NavigationController&) = delete;
    NavigationController& operator=(const NavigationController&) = delete;

    // The stack's screens, first to top.
    std::vector<ViewController*> viewControllers() const;
    ViewController* topViewController() const { return root_.get(); }
    PointView* view() const { return view_; }

private:
    std::unique_ptr<ViewController> root_;
    PointView* view_;
};
