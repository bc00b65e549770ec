/*
 * Times loading the place list from its file and looking up the nearest place in it. The lookup
 * benchmarks load their index before the loop and differ only in the area their random coordinates
 * come from.
 */
#include "platform/places/OfflineReverseGeocoder.h"
#include "platform/places/PlaceIndex.h"

#include <benchmark/benchmark.h>

#include <random>

using platform::OfflineReverseGeocoder;
using platform::PlaceIndex;

static const char* const kPlacesFile = SOURCE_DIR "/data/places.bin";

// Reading and indexing the shipped place list: the first lookup's extra cost.
static void PlaceIndexLoad(benchmark::State& state)
{
    for (auto _ : state) {
        auto index = PlaceIndex::load(kPlacesFile);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(PlaceIndexLoad)->Unit(benchmark::kMillisecond);

// Nearest place around the world (dense Europe, open sea and poles alike).
static void PlaceIndexNearestAnywhere(benchmark::State& state)
{
    const auto index = PlaceIndex::load(kPlacesFile);
    // The fixed seed repeats the same sequence of numbers on each run of a given build, so runs
    // can be compared.
    std::mt19937 random(7);
    // Uniform in degrees, not in area, so the poles get more lookups per square kilometre than the
    // equator.
    std::uniform_real_distribution<double> latitude(-90, 90);
    std::uniform_real_distribution<double> longitude(-180, 180);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            index->nearest(latitude(random), longitude(random), OfflineReverseGeocoder::kMaxDistance));
    }
}
BENCHMARK(PlaceIndexNearestAnywhere)->Unit(benchmark::kMicrosecond);

// The densest case: central Europe.
static void PlaceIndexNearestEurope(benchmark::State& state)
{
    const auto index = PlaceIndex::load(kPlacesFile);
    std::mt19937 random(7);
    // The same seed as above, spread over a box of 8 by 14 degrees.
    std::uniform_real_distribution<double> latitude(45, 53);
    std::uniform_real_distribution<double> longitude(2, 16);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            index->nearest(latitude(random), longitude(random), OfflineReverseGeocoder::kMaxDistance));
    }
}
BENCHMARK(PlaceIndexNearestEurope)->Unit(benchmark::kMicrosecond);
