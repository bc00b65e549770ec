#pragma once

#include <string>

// Shows a message over the camera screen with one button that closes it.
// Main loop only.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void showAlert(const std::string& title, const std::string& message, const std::string& cancelButton) = 0;
};
