#pragma once

#include "platform/LocationSource.h"

// Decides how far a provider trusts a fix: accuracy 0 to 50 m counts, and
// the first three counted fixes after a reset are a warm-up that carries
// only the position and speed. One filter is shared by every provider that
// should warm up together. Main run loop only.
class AccuracyFilter {
public:
    // A fix any coarser is not a position.
    static constexpr double kMaximumAccuracy = 50.0;

    enum class Verdict {
        Reset,   // not usable: the warm-up starts over
        WarmUp,  // one of the warm-up fixes
        Steady,  // past the warm-up (or exactly 0 m accurate)
    };

    // `afterFailure`: the provider's source failed since its last fix, which
    // makes this fix a reset whatever its accuracy. An update without a
    // location (`fix` null) resets too.
    Verdict classify(const platform::LocationFix* fix, bool afterFailure);

private:
    int warmUpCount_ = 0;
    bool warmUpComplete_ = false;
};
