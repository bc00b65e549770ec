#include "core/AccuracyFilter.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Verdict = AccuracyFilter::Verdict;

// One step: a fix of this accuracy (none: an update without a location),
// and whether the provider's source failed just before it.
struct Step {
    std::optional<double> accuracy;
    bool afterFailure = false;
};

char letter(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Reset:
        return 'R';
    case Verdict::WarmUp:
        return 'W';
    case Verdict::Steady:
        return 'S';
    }
    return '?';
}

}  // namespace

// The rows of the provider's filter table, verdict by verdict.
TEST(AccuracyFilter, ClassifiesEachFixOfTheTransitionTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::string verdicts;
    } rows[] = {
        {"WarmUpOfThreeThenSteady", {{5}, {6}, {7}, {8}, {9}}, "WWWSS"},
        {"ExactlyFiftyPasses", {{50}}, "W"},
        {"PoorFixesAndNoFixRejected", {{50.01}, {-1}, {std::nullopt}, {nan}}, "RRRR"},
        {"PoorFixRestartsTheWarmUp", {{5}, {5}, {5}, {5}, {80}, {5}}, "WWWSRW"},
        {"ZeroAccuracyIsSteadyWithoutCounting", {{5}, {0}, {5}, {5}, {5}}, "WSWWS"},
        {"ErrorSwallowsTheNextFixAndRestartsTheWarmUp", {{5}, {5}, {5}, {5}, {5, true}, {5}}, "WWWSRW"},
    };
    for (const auto& row : rows) {
        AccuracyFilter filter;
        std::string verdicts;
        for (const Step& step : row.steps) {
            platform::LocationFix fix;
            fix.horizontalAccuracy = step.accuracy.value_or(0);
            verdicts += letter(filter.classify(step.accuracy ? &fix : nullptr, step.afterFailure));
        }
        EXPECT_EQ(verdicts, row.verdicts) << row.name;
    }
}
