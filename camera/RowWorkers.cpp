#include "camera/RowWorkers.h"

#include <algorithm>
#include <latch>

RowWorkers::RowWorkers(unsigned threads) : threads_(std::max(threads, 1u)), helpers_(threads_ - 1) {}

void RowWorkers::forEachBand(int32_t rows, const Band& work)
{
    const int32_t bands = std::min<int32_t>(int32_t(threads_), rows);
    if (bands <= 1) {
        work(0, rows);
        return;
    }
    const auto edge = [rows, bands](int32_t band) { return int32_t(int64_t(rows) * band / bands); };
    std::latch done(bands - 1);
    for (int32_t band = 1; band < bands; ++band)
        helpers_.post([&, band] {
            work(edge(band), edge(band + 1));
            done.count_down();
        });
    work(0, edge(1));
    done.wait();
}
