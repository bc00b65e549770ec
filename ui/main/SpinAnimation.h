#pragma once

#include <string>

// A layer animation of a view's rotation, as the refresh buttons spin: each
// repeat turns the view by toValue radians further (cumulative).
struct SpinAnimation {
    std::string keyPath = "transform.rotation.z";
    float toValue = 0;
    double duration = 0;  // seconds of one repeat
    bool cumulative = true;
    float repeatCount = 1;
};
