/*
 * Times date and coordinate formatting twice over: through UnitConverter and CoordinateFormat, and
 * through ICU directly with a formatter built on each call. The first kind reads locale and zone
 * from the shared device, so those benchmarks call fixDevice before their loop; the direct ones
 * name the same locale and zone themselves. Each loop moves its input on after every call, and the
 * size of that step decides how often the text changes.
 */
#include "platform/SharedServices.h"
#include "units/CoordinateFormat.h"
#include "units/UnitConverter.h"

#include <benchmark/benchmark.h>

#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <charconv>
#include <cmath>

namespace {

using Date = UnitConverter::Date;

// 1797793509 mod 86400 is 68709, that is 19:05:09 UTC, or 20:05:09 in Zurich's winter time, so the
// 12-hour and 24-hour texts differ.
const Date evening = Date(std::chrono::seconds(1797793509));

platform::Services device;
// Must stay below `device`: objects in one file are built in order and destroyed in reverse, so
// the scope never outlives what it was given.
const platform::SharedServicesScope shared(device);

void fixDevice()
{
    device.localeId = "en_US";
    device.timeZoneId = "Europe/Zurich";
}

// Each call a new second, so no call can reuse the previous text.
template <typename Format>
void everySecond(benchmark::State& state, Format format)
{
    fixDevice();
    Date date = evening;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(date));
        date += std::chrono::seconds(1);
    }
}

// As the clocks call: every 0.2 seconds.
template <typename Format>
void fiveTimesASecond(benchmark::State& state, Format format)
{
    fixDevice();
    Date date = evening;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(date));
        // The start is a whole second, so calls at .0, .2, .4, .6 and .8 share one text and the
        // sixth needs a new one.
        date += std::chrono::milliseconds(200);
    }
}

std::string timeAMP(Date date) { return UnitConverter::timeAMP(date); }
std::string time24(Date date) { return UnitConverter::time24(date); }
// The pattern stops at minutes, so even steps of one second give up to 60 equal texts in a row.
std::string weatherDate(Date date) { return UnitConverter::dateWithFormat("EEE, d MMM yyyy H:mm", date); }

void BM_timeAMP(benchmark::State& state) { everySecond(state, timeAMP); }
void BM_timeAMP_clock(benchmark::State& state) { fiveTimesASecond(state, timeAMP); }
void BM_time24(benchmark::State& state) { everySecond(state, time24); }
void BM_time24_clock(benchmark::State& state) { fiveTimesASecond(state, time24); }
void BM_dateWithFormat(benchmark::State& state) { everySecond(state, weatherDate); }
void BM_dateWithFormat_clock(benchmark::State& state) { fiveTimesASecond(state, weatherDate); }

// What a formatter built per call costs: the same texts straight from ICU.
void BM_timeAMP_uncached(benchmark::State& state)
{
    Date date = evening;
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        icu::SimpleDateFormat format(icu::UnicodeString("hh:mm:ssa"), icu::Locale("en_US"), status);
        // The format takes ownership of the new zone, so nothing is deleted here.
        format.adoptTimeZone(icu::TimeZone::createTimeZone("Europe/Zurich"));
        icu::UnicodeString text;
        // ICU counts dates in milliseconds as a double, hence the conversion from the clock's own
        // unit.
        format.format(std::chrono::duration<double, std::milli>(date.time_since_epoch()).count(), text);
        std::string utf8;
        benchmark::DoNotOptimize(text.toUTF8String(utf8));
        date += std::chrono::seconds(1);
    }
}

// The floor under the figures above: one prebuilt formatter, no device
// look-up and no cache.
void BM_DateFormatter_prebuilt(benchmark::State& state)
{
    const DateFormatter formatter("HH:mm:ss", "en_US", "Europe/Zurich");
    Date date = evening;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatter.stringFromDate(date));
        date += std::chrono::seconds(1);
    }
}

void BM_convertCoordinatestoDMM(benchmark::State& state)
{
    fixDevice();
    double degrees = 47.3769;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CoordinateFormat::convertCoordinatestoDMM(degrees));
        // A step is 0.0006 minutes, less than the third decimal shown, so the input always changes
        // but the text sometimes does not.
        degrees += 1e-5;
    }
}

void BM_convertCoordinatestoDMM_uncached(benchmark::State& state)
{
    double degrees = 47.3769;
    for (auto _ : state) {
        const double whole = std::trunc(degrees);
        const float minutes = static_cast<float>(std::fabs(degrees - whole) * 60);
        char shortest[32];
        // The shortest decimal that reads back as the same float. Rounding up the float's exact
        // binary value could turn 22.614 into 22.615 because of a tiny tail. No terminator is
        // written, so the length comes from `end`.
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, minutes).ptr;
        UErrorCode status = U_ZERO_ERROR;
        // UNUM_ROUND_UP rounds away from zero: 22.6146 becomes 22.615, while 22.614 stays as it
        // is.
        const auto formatter = icu::number::NumberFormatter::withLocale(icu::Locale("en_US"))
                                   .precision(icu::number::Precision::maxFraction(3))
                                   .roundingMode(UNUM_ROUND_UP)
                                   .grouping(UNUM_GROUPING_OFF);
        std::string text;
        formatter.formatDecimal(icu::StringPiece(shortest, static_cast<int32_t>(end - shortest)), status)
            .toString(status)
            .toUTF8String(text);
        benchmark::DoNotOptimize(std::to_string(static_cast<int64_t>(whole)) + "\u00B0" + text + "'");
        degrees += 1e-5;
    }
}

}  // namespace

BENCHMARK(BM_timeAMP);
BENCHMARK(BM_timeAMP_clock);
BENCHMARK(BM_timeAMP_uncached);
BENCHMARK(BM_time24);
BENCHMARK(BM_time24_clock);
BENCHMARK(BM_dateWithFormat);
BENCHMARK(BM_dateWithFormat_clock);
BENCHMARK(BM_DateFormatter_prebuilt);
BENCHMARK(BM_convertCoordinatestoDMM);
BENCHMARK(BM_convertCoordinatestoDMM_uncached);
