#include "camera/RowWorkers.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How often each row was worked; bands may come from several threads.
struct RowCounts {
    explicit RowCounts(int32_t rows) : counts(std::size_t(rows)) {}
    void add(int32_t first, int32_t last)
    {
        std::lock_guard lock(mutex);
        for (int32_t y = first; y < last; ++y)
            ++counts[std::size_t(y)];
    }
    std::mutex mutex;
    std::vector<int> counts;
};

}  // namespace

TEST(RowWorkers, EveryRowIsWorkedOnceForAnyNumberOfRowsAndThreads)
{
    for (const unsigned threads : {0u, 1u, 3u, 4u}) {
        for (const int32_t rows : {0, 1, 2, 7, 16, 720}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << rows << " rows");
            RowWorkers workers(threads);
            RowCounts worked(rows);
            workers.forEachBand(rows, [&](int32_t first, int32_t last) { worked.add(first, last); });
            EXPECT_EQ(worked.counts, std::vector<int>(std::size_t(rows), 1));
        }
    }
}

// The pool's one helper is held inside a band of another frame: the next
// frame's caller works every band itself instead of waiting for it.
TEST(RowWorkers, AFrameDoesNotWaitForAHelperBusyElsewhere)
{
    RowWorkers workers(2);
    std::promise<void> helperHeld;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread first([&] {
        const auto caller = std::this_thread::get_id();
        std::latch helperCame(1);
        std::once_flag helperBand;
        // Two bands: the caller keeps to one until the helper has the other.
        // A caller that starts late finds both taken by the helper, and only
        // the helper's first is held.
        workers.forEachBand(2, [&](int32_t, int32_t) {
            if (std::this_thread::get_id() == caller) {
                helperCame.wait();
                return;
            }
            std::call_once(helperBand, [&] {
                helperCame.count_down();
                helperHeld.set_value();
                released.wait();
            });
        });
    });
    helperHeld.get_future().wait();

    RowCounts worked(9);
    workers.forEachBand(9, [&](int32_t from, int32_t to) { worked.add(from, to); });
    EXPECT_EQ(worked.counts, std::vector<int>(9, 1));

    release.set_value();
    first.join();
}
