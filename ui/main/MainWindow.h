#pragma once

#include "ui/main/NavigationController.h"

#include <QWidget>

#include <memory>

// The application's one window: the size of the main screen in points (at
// its pixels per point), holding the navigation stack.
class MainWindow : public QWidget {
public:
    explicit MainWindow(std::unique_ptr<NavigationController> rootViewController);
    ~MainWindow() override;

    NavigationController* rootViewController() const { return root_.get(); }
    void makeKeyAndVisible();

private:
    std::unique_ptr<NavigationController> root_;
};
