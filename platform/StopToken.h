#pragma once

#include "platform/RunLoop.h"

#include <stop_token>
#include <utility>

namespace platform {

// Posts `task` to `loop`, where it runs unless a stop of `stop` has been
// asked by then: the one way a task outlives nothing it uses when its owner,
// destroyed on that loop, asks the stop as it goes.
inline void postUnlessStopped(RunLoop& loop, std::stop_token stop, RunLoop::Task task)
{
    loop.post([stop = std::move(stop), task = std::move(task)] {
        if (!stop.stop_requested())
            task();
    });
}

// A stop asked as soon as either of two is: for work that ends with its
// owner or with the queue it runs on. Neither copied nor moved, since the
// callbacks it registers point at it; the tokens it follows may end first.
class StopOnEither {
public:
    StopOnEither(const std::stop_token& first, const std::stop_token& second)
        : first_(first, Forward{&source_}), second_(second, Forward{&source_})
    {
    }
    StopOnEither(const StopOnEither&) = delete;
    StopOnEither& operator=(const StopOnEither&) = delete;

    std::stop_token token() const { return source_.get_token(); }
    bool stopRequested() const { return source_.stop_requested(); }

private:
    struct Forward {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };
    std::stop_source source_;
    std::stop_callback<Forward> first_;
    std::stop_callback<Forward> second_;
};

}  // namespace platform
