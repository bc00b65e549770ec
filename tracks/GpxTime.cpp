/*
 * Turns time points into the UTC text of GPX times and back. Reading moves one index, `at`,
 * through the text: the helpers each check the bounds, take their piece and step past it, or
 * report failure. parseGpxTime calls them in the order of the format and checks the ranges
 * afterwards. The machine's own time zone enters neither direction.
 */
#include "tracks/GpxTime.h"

#include <charconv>
#include <cstdio>

namespace {

using namespace std::chrono;

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2199;

// Reads exactly `digits` decimal digits at `at`, moving past them.
std::optional<int> digitsAt(std::string_view text, std::size_t& at, std::size_t digits)
{
    if (at + digits > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += digits;
    return value;
}

// `at` moves only on a match, so a failed call can be followed by a test for another character at
// the same place.
bool expect(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// Milliseconds of ".fff…" at `at`, if any; further digits are dropped.
std::optional<milliseconds> fractionAt(std::string_view text, std::size_t& at)
{
    // No fraction at all is a valid zero; only a dot without digits after it fails.
    if (at >= text.size() || text[at] != '.')
        return milliseconds{0};
    ++at;
    const std::size_t start = at;
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (at - start < 3)
            value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (at == start)
        return std::nullopt;
    // Scales short fractions up to milliseconds: ".25" gives 25, then 250. ".1234567" stops at 123
    // above and needs no scaling.
    for (std::size_t n = at - start; n < 3; ++n)
        value *= 10;
    return milliseconds{value};
}

// The zone's offset east of UTC: "Z", "+hh:mm" or "-hh:mm".
std::optional<minutes> zoneAt(std::string_view text, std::size_t& at)
{
    if (expect(text, at, 'Z'))
        return minutes{0};
    if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return std::nullopt;
    const int sign = text[at++] == '-' ? -1 : 1;
    const auto hours = digitsAt(text, at, 2);
    if (!hours || !expect(text, at, ':'))
        return std::nullopt;
    const auto mins = digitsAt(text, at, 2);
    if (!mins || *hours > 14 || *mins > 59)
        return std::nullopt;
    // The sign covers hours and minutes together: "-03:30" is -(3 * 60 + 30) = -210 minutes.
    return minutes{sign * (*hours * 60 + *mins)};
}

}  // namespace

std::string gpxTimeText(system_clock::time_point time)
{
    // floor rounds towards the past, so the time of day stays non-negative before 1970 too: one
    // millisecond before the epoch is 23:59:59.999 on 1969-12-31.
    const auto inMillis = floor<milliseconds>(time);
    const auto day = floor<days>(inMillis);
    const year_month_day date{day};
    const hh_mm_ss clock{inMillis - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

std::optional<system_clock::time_point> parseGpxTime(std::string_view text)
{
    std::size_t at = 0;
    const auto y = digitsAt(text, at, 4);
    const bool dateDashes = expect(text, at, '-');
    const auto mo = digitsAt(text, at, 2);
    const bool dash = expect(text, at, '-');
    const auto d = digitsAt(text, at, 2);
    const bool t = expect(text, at, 'T');
    const auto h = digitsAt(text, at, 2);
    const bool colon1 = expect(text, at, ':');
    const auto mi = digitsAt(text, at, 2);
    const bool colon2 = expect(text, at, ':');
    const auto s = digitsAt(text, at, 2);
    // The steps above run even after one has failed, which is harmless since each checks its
    // bounds; no value is dereferenced before this test.
    if (!y || !dateDashes || !mo || !dash || !d || !t || !h || !colon1 || !mi || !colon2 || !s)
        return std::nullopt;
    const auto fraction = fractionAt(text, at);
    const auto zone = zoneAt(text, at);
    // Text left over after the zone makes the whole time invalid.
    if (!fraction || !zone || at != text.size())
        return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    // date.ok() refuses days such as 30 February. Second 60, a leap second, is let through and
    // rolls over: 23:59:60 becomes 00:00:00 of the next day. The year limits apply to the date as
    // written, before the zone is taken off.
    if (!date.ok() || *y < kFirstYear || *y > kLastYear || *h > 23 || *mi > 59 || *s > 60)
        return std::nullopt;
    const auto local = sys_days{date} + hours{*h} + minutes{*mi} + seconds{*s} + *fraction;
    // Local time is ahead of UTC by the offset, hence the minus: 15:21+02:00 is 13:21 UTC.
    return time_point_cast<system_clock::duration>(local - *zone);
}
