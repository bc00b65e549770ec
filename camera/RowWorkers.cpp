#include "camera/RowWorkers.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// A few bands per thread, so that whoever is running takes the rest when
// a helper wakes late.
constexpr int32_t kBandsPerThread = 4;

// One frame's bands, taken in turn by whichever thread comes. Helpers hold
// it, not the caller's stack, so one that comes after the last band finds
// nothing to do and nobody waits for it.
class FrameBands {
public:
    FrameBands(int32_t rows, int32_t count, const RowWorkers::Band& work) : rows_(rows), count_(count), work_(work) {}

    void runWhatIsLeft()
    {
        for (int32_t band; (band = next_.fetch_add(1)) < count_;) {
            work_(edge(band), edge(band + 1));
            if (finished_.fetch_add(1) + 1 == count_)
                finished_.notify_all();
        }
    }

    void waitForAll()
    {
        for (int32_t seen; (seen = finished_.load()) < count_;)
            finished_.wait(seen);
    }

private:
    int32_t edge(int32_t band) const { return int32_t(int64_t(rows_) * band / count_); }

    const int32_t rows_;
    const int32_t count_;
    // Only touched for a band taken, and the caller waits for every band.
    const RowWorkers::Band& work_;
    std::atomic<int32_t> next_{0};
    std::atomic<int32_t> finished_{0};
};

}  // namespace

RowWorkers::RowWorkers(unsigned threads) : threads_(std::max(threads, 1u)), helpers_(threads_ - 1) {}

void RowWorkers::forEachBand(int32_t rows, const Band& work)
{
    const int32_t count = std::min<int32_t>(int32_t(threads_) * kBandsPerThread, rows);
    if (threads_ == 1 || count <= 1) {
        work(0, rows);
        return;
    }
    const auto bands = std::make_shared<FrameBands>(rows, count, work);
    for (unsigned helper = 1; helper < threads_; ++helper)
        helpers_.post([bands] { bands->runWhatIsLeft(); });
    bands->runWhatIsLeft();
    bands->waitForAll();
}
