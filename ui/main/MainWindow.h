#pragma once

#include "ui/main/NavigationController.h"

#include <QWidget>

#include <memory>

// The application's one window: the size of the main screen in points (at
// the window's pixels per point), holding the navigation stack.
class MainWindow : public QWidget {
public:
    explicit MainWindow(std::unique_ptr<NavigationController> rootViewController);
    ~MainWindow() override;

    NavigationController* rootViewController() const { return root_.get(); }
    // Shown over the whole screen (a phone's or a tablet's), or as a window.
    void setFillsScreen(bool fills) { fillsScreen_ = fills; }
    void makeKeyAndVisible();

private:
    std::unique_ptr<NavigationController> root_;
    bool fillsScreen_ = false;
};
