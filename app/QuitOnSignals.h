#pragma once

#include "platform/UniqueFd.h"

#include <memory>

class QCoreApplication;
class QSocketNotifier;

// Ends the application's event loop on SIGINT, SIGTERM or SIGHUP as closing
// its window does, so that what the quit does (a recording saved, the torch
// switched off) happens also when the session or a user ends the program. A
// second signal while it quits has the default effect. One per process; the
// signals' default handling comes back when it goes.
class QuitOnSignals {
public:
    explicit QuitOnSignals(QCoreApplication& application);
    ~QuitOnSignals();
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

private:
    platform::UniqueFd readEnd_;
    platform::UniqueFd writeEnd_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
