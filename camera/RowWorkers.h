#pragma once

#include "platform/WorkQueue.h"

#include <cstdint>
#include <functional>

// Splits the rows of one frame into bands, a few per thread, worked by the
// calling thread and threads of this pool's own, each taking the next band
// left: the caller never waits for a helper that has not started.
class RowWorkers {
public:
    using Band = std::function<void(int32_t first, int32_t last)>;

    // `threads` counts the caller; 0 is taken as 1.
    explicit RowWorkers(unsigned threads);

    unsigned threads() const { return threads_; }
    // Returns once every band has run. May be called from several threads at once.
    void forEachBand(int32_t rows, const Band& work);

private:
    unsigned threads_;
    platform::WorkQueue helpers_;
};
