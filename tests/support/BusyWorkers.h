#pragma once

#include "platform/WorkQueue.h"

#include <future>

namespace testsupport {

// Keeps the test services' two workers busy until it ends or is released,
// so a job posted meanwhile waits its turn.
class BusyWorkers {
public:
    explicit BusyWorkers(platform::WorkQueue& work)
    {
        for (int worker = 0; worker < 2; ++worker)
            work.post([gate = gate_] { gate.wait(); });
    }
    ~BusyWorkers() { release(); }
    BusyWorkers(const BusyWorkers&) = delete;
    BusyWorkers& operator=(const BusyWorkers&) = delete;

    void release()
    {
        if (!released_)
            open_.set_value();
        released_ = true;
    }

private:
    std::promise<void> open_;
    std::shared_future<void> gate_ = open_.get_future().share();
    bool released_ = false;
};

}  // namespace testsupport
