#include "camera/RowWorkers.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// A few pieces per thread, so that whoever is running takes the rest when
// a helper wakes late.
constexpr int32_t kPiecesPerThread = 4;

// One frame's rows in pieces, taken in turn by whichever thread comes.
// Helpers hold it, not the caller's stack, so one that comes after the last
// piece finds nothing to do and nobody waits for it.
class Pieces {
public:
    Pieces(int32_t rows, int32_t count, const RowWorkers::Band& work) : rows_(rows), count_(count), work_(work) {}

    void runWhatIsLeft()
    {
        for (int32_t piece; (piece = next_.fetch_add(1)) < count_;) {
            work_(edge(piece), edge(piece + 1));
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
    int32_t edge(int32_t piece) const { return int32_t(int64_t(rows_) * piece / count_); }

    const int32_t rows_;
    const int32_t count_;
    // Only touched for a piece taken, and the caller waits for every piece.
    const RowWorkers::Band& work_;
    std::atomic<int32_t> next_{0};
    std::atomic<int32_t> finished_{0};
};

}  // namespace

RowWorkers::RowWorkers(unsigned threads) : threads_(std::max(threads, 1u)), helpers_(threads_ - 1) {}

void RowWorkers::forEachBand(int32_t rows, const Band& work)
{
    const int32_t count = std::min<int32_t>(int32_t(threads_) * kPiecesPerThread, rows);
    if (threads_ == 1 || count <= 1) {
        work(0, rows);
        return;
    }
    const auto pieces = std::make_shared<Pieces>(rows, count, work);
    for (unsigned helper = 1; helper < threads_; ++helper)
        helpers_.post([pieces] { pieces->runWhatIsLeft(); });
    pieces->runWhatIsLeft();
    pieces->waitForAll();
}
