#pragma once

#include "platform/RunLoop.h"
#include "platform/Screen.h"
#include "ui/main/MainWindow.h"

#include <chrono>
#include <optional>
#include <utility>

// A resizable window's main screen following the window's size: a quarter
// of a second after the last resize (on `loop`), `screen`'s points become the
// window's size over its pixels per point, its scale kept, and the main
// screen is laid out again for them; while the camera screen is on top, only
// once it comes off. `window`, `loop` and `screen` (the services' screen)
// outlive this; main run loop only.
class ScreenFollowing {
public:
    ScreenFollowing(MainWindow& window, platform::RunLoop& loop, platform::Screen& screen);
    ~ScreenFollowing();
    ScreenFollowing(const ScreenFollowing&) = delete;
    ScreenFollowing& operator=(const ScreenFollowing&) = delete;

    static constexpr auto kSettleDelay = std::chrono::milliseconds(250);

private:
    void follow();

    MainWindow& window_;
    platform::RunLoop& loop_;
    platform::Screen& screen_;
    std::optional<platform::RunLoop::TimerId> settling_;
    // The points of the last layout asked for, done or waiting.
    std::pair<double, double> asked_;
};
