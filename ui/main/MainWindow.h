#pragma once

#include "ui/main/NavigationController.h"

#include <QWidget>

#include <functional>
#include <memory>

// The application's one window: it opens at the size of the main screen in
// points (at the window's pixels per point) and holds the navigation stack.
// As a window it may be resized, down to 320x480 points, where the layout's
// rules still hold; what follows the new size is its resize action's.
class MainWindow : public QWidget {
public:
    explicit MainWindow(std::unique_ptr<NavigationController> rootViewController);
    ~MainWindow() override;

    NavigationController* rootViewController() const { return root_.get(); }
    // Shown over the whole screen (a phone's or a tablet's), or as a window.
    void setFillsScreen(bool fills) { fillsScreen_ = fills; }
    void makeKeyAndVisible();
    // Called on the main thread after each change of the window's size.
    void setResizedAction(std::function<void()> resized) { resized_ = std::move(resized); }

    static constexpr double kMinimumWidthPoints = 320;
    static constexpr double kMinimumHeightPoints = 480;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<NavigationController> root_;
    bool fillsScreen_ = false;
    std::function<void()> resized_;
};
