/*
 * Grades each fix by its accuracy and by a warm-up count kept between calls.
 */
#include "core/AccuracyFilter.h"

namespace {

constexpr int kWarmUpFixes = 3;

}  // namespace

AccuracyFilter::Verdict AccuracyFilter::classify(const platform::LocationFix* fix, bool afterFailure)
{
    const double accuracy = fix ? fix->horizontalAccuracy : -1;
    // Written so that a NaN accuracy resets too.
    if (!fix || !(accuracy >= 0 && accuracy <= kMaximumAccuracy) || afterFailure) {
        warmUpCount_ = 0;
        warmUpComplete_ = false;
        return Verdict::Reset;
    }
    if (accuracy > 0 && warmUpCount_ < kWarmUpFixes && !warmUpComplete_) {
        ++warmUpCount_;
        return Verdict::WarmUp;
    }
    // After three warm-up fixes the next usable one finds the count at 3, completes the warm-up
    // and is itself Steady.
    if (warmUpCount_ == kWarmUpFixes)
        warmUpComplete_ = true;
    return Verdict::Steady;
}
