/*
 * Turns the caching headers of an HTTP answer into a Freshness: whether it may be stored, for how
 * long it is fresh, and the tag to ask again with. freshnessOf splits Cache-Control into
 * directives first and falls back to Expires, read by parseHttpDate, when they settle no lifetime.
 * Malformed values become an empty optional or -1 in the small helpers, which the callers turn
 * into "stale" or "no date". Nothing is shared between calls, and the current time is passed in.
 */
#include "platform/tiles/xyz/HttpCaching.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Whole decimal digits, saturating at kMaxLifetime; none for anything else.
std::optional<std::chrono::seconds> seconds(std::string_view digits)
{
    // A quoted number counts too: "60" in quotes reads as 60.
    if (digits.size() >= 2 && digits.front() == '"' && digits.back() == '"')
        digits = digits.substr(1, digits.size() - 2);
    if (digits.empty())
        return std::nullopt;
    long long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Capping at every digit keeps value at 31536000 or less, so the next value * 10 cannot
        // overflow however long the digits run.
        value = std::min<long long>(value * 10 + (c - '0'), Freshness::kMaxLifetime.count());
    }
    return std::chrono::seconds(value);
}

// Visible ASCII only: the tag goes back into a request header as it is.
bool isSendable(std::string_view tag)
{
    return !tag.empty() && std::all_of(tag.begin(), tag.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// Gives -1 for any non-digit, a sign or space included, which the range checks in parseHttpDate
// then refuse. Callers pass two or four characters, so the int cannot overflow.
int number(std::string_view text)
{
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<std::chrono::sys_seconds> parseHttpDate(std::string_view text)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT", fixed columns.
    constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    text = trimmed(text);
    // The length is tested first, which makes every fixed index and substr below valid.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
        text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    const auto month = std::find(kMonths.begin(), kMonths.end(), text.substr(8, 3));
    const int day = number(text.substr(5, 2));
    const int year = number(text.substr(12, 4));
    const int hour = number(text.substr(17, 2));
    const int minute = number(text.substr(20, 2));
    const int second = number(text.substr(23, 2));
    // Second 60 is let through for leap seconds; the sum below carries it over, so 23:59:60
    // becomes 00:00:00 of the next day.
    if (month == kMonths.end() || day < 1 || year < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 60)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month - kMonths.begin() + 1)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Catches days the month lacks, such as 30 Feb, which pass the check of day < 1.
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
           std::chrono::seconds(second);
}

Freshness freshnessOf(const HttpResponse& response, std::chrono::system_clock::time_point now)
{
    Freshness freshness;
    const std::string etag(trimmed(response.header("ETag")));
    if (isSendable(etag))
        freshness.etag = etag;

    bool noCache = false;
    std::optional<std::chrono::seconds> maxAge;
    bool maxAgeGiven = false;
    const std::string control = response.header("Cache-Control");
    // Each round takes the text up to the next comma; without one, the last directive takes all
    // that remains and the loop ends. "public, max-age=600" gives "public", which is ignored, then
    // "max-age=600".
    for (std::string_view rest = control; !rest.empty();) {
        const auto comma = rest.find(',');
        const std::string_view directive = trimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const auto equals = directive.find('=');
        // Without '=' the whole directive is the name; with one, the value is dropped here, so
        // no-cache with a field list counts as plain no-cache.
        const std::string_view name = trimmed(directive.substr(0, equals));
        if (sameHeaderName(name, "no-store")) {
            freshness.mayStore = false;
        } else if (sameHeaderName(name, "no-cache")) {
            noCache = true;
        } else if (sameHeaderName(name, "max-age") && !maxAgeGiven) {
            // Set even when the value is unreadable, so that a bad max-age means stale rather than
            // a fall back to Expires. The first max-age wins over later ones.
            maxAgeGiven = true;
            maxAge = equals == std::string_view::npos ? std::nullopt : seconds(trimmed(directive.substr(equals + 1)));
        }
    }
    // no-cache outranks max-age whatever their order in the header.
    if (noCache) {
        freshness.lifetime = std::chrono::seconds(0);
    } else if (maxAgeGiven) {
        freshness.lifetime = maxAge.value_or(std::chrono::seconds(0));
    } else if (const std::string expires = response.header("Expires"); !expires.empty()) {
        const auto at = parseHttpDate(expires);
        // now is floored to whole seconds to match the date: with Expires at 08:49:37 and now at
        // 08:49:07.4, 30 s are left. A past date goes negative and is clamped to zero.
        const auto left = at ? *at - std::chrono::floor<std::chrono::seconds>(now) : std::chrono::seconds(0);
        freshness.lifetime = std::clamp(left, std::chrono::seconds(0), Freshness::kMaxLifetime);
    }
    return freshness;
}

}  // namespace platform
