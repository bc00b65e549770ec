#include "tracks/ClimbCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

using namespace std::chrono;

struct ClimbCase {
    const char* name;
    // The true altitude at each second of an hour's walk.
    std::function<double(int second)> altitude;
    double noise;  // the GPS altitude's standard deviation, metres
    double ascent, descent;
    double tolerance;
};

// A seeded wander as GPS altitude has it: white noise over a slow drift.
double measured(double truth, double noise, std::mt19937& random, double& drift)
{
    std::normal_distribution<double> jitter(0, noise), step(0, noise / 20);
    drift = std::clamp(drift + step(random), -noise, noise);
    return truth + drift + jitter(random);
}

class ClimbTable : public ::testing::TestWithParam<ClimbCase> {};

}  // namespace

TEST_P(ClimbTable, CountsTheWalksClimbNotTheNoise)
{
    const ClimbCase& c = GetParam();
    std::mt19937 random(7);
    double drift = 0;
    ClimbCounter counter;
    const sys_seconds start = sys_days{2027y / January / 3};
    for (int second = 0; second < 3600; ++second)
        counter.add(measured(c.altitude(second), c.noise, random, drift), 2 * c.noise, start + seconds{second});
    EXPECT_NEAR(counter.ascent(), c.ascent, c.tolerance);
    EXPECT_NEAR(counter.descent(), c.descent, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    ClimbCounter, ClimbTable,
    ::testing::Values(ClimbCase{"FlatGroundNoisyGps", [](int) { return 420.0; }, 5, 0, 0, 5},
                      ClimbCase{"FlatGroundPoorGps", [](int) { return 420.0; }, 15, 0, 0, 15},
                      // 300 m up in the first half hour, down again in the second
                      ClimbCase{"UpAndDown", [](int s) { return 1000.0 + 300.0 * (s < 1800 ? s : 3600 - s) / 1800; }, 5,
                                300, 300, 15},
                      // a ridge of small climbs, 20 m each way every five minutes
                      ClimbCase{"RollingRidge", [](int s) { return 1500.0 + 10 * std::sin(s * 2 * M_PI / 300); }, 2,
                                240, 240, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClimbCounterTest, APauseBreaksOffWithoutCountingTheWayBetween)
{
    ClimbCounter counter;
    const sys_seconds start = sys_days{2027y / January / 3};
    for (int second = 0; second < 60; ++second)
        counter.add(800, 10, start + seconds{second});
    counter.breakOff();
    for (int second = 0; second < 60; ++second)
        counter.add(1400, 10, start + hours{1} + seconds{second});
    EXPECT_EQ(counter.ascent(), 0);
    EXPECT_EQ(counter.descent(), 0);
}
