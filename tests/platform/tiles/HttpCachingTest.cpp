/*
 * Feeds response headers to the caching rules and compares what comes out: whether a response may
 * be stored, for how long it is fresh, which entity tag is kept, and which date strings are
 * accepted. One fixed moment serves as the current time, so the expected lifetimes do not depend
 * on the clock of the machine.
 */
#include "platform/tiles/xyz/HttpCaching.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::Freshness;
using platform::HttpResponse;

namespace {

// Sun, 06 Nov 1994 08:49:37 GMT
const std::chrono::system_clock::time_point kNow =
    std::chrono::sys_days(std::chrono::year(1994) / 11 / 6) + 8h + 49min + 37s;

TEST(HttpCaching, FreshnessIsReadAsAPrivateCacheReadsIt)
{
    // An absent lifetime means that no header set one, while 0s means stale at once; unreadable
    // values such as max-age=soon give 0s, not absence. Expires counts from kNow: 09:49:37 less
    // 08:49:37 is 3600s, and 07:49:37, an hour past, is held at 0s.
    const struct {
        const char* cacheControl;
        const char* expires;
        bool mayStore;
        std::optional<std::chrono::seconds> lifetime;
    } cases[] = {
        {"", "", true, std::nullopt},
        {"max-age=3600", "", true, 3600s},
        {"public, MAX-AGE = 60 , must-revalidate", "", true, 60s},
        {"max-age=\"90\"", "", true, 90s},
        {"max-age=60, max-age=5", "", true, 60s},
        {"max-age=99999999999999999999999", "", true, Freshness::kMaxLifetime},
        {"max-age=-5", "", true, 0s},
        {"max-age=soon", "", true, 0s},
        {"max-age", "", true, 0s},
        {"no-cache", "", true, 0s},
        {"max-age=600, no-cache=\"Set-Cookie\"", "", true, 0s},
        {"no-store", "", false, std::nullopt},
        {"no-store, max-age=60", "", false, 60s},
        // max-age wins over Expires.
        {"max-age=10", "Sun, 06 Nov 1994 09:49:37 GMT", true, 10s},
        {"", "Sun, 06 Nov 1994 09:49:37 GMT", true, 3600s},
        {"private", "Sun, 06 Nov 1994 07:49:37 GMT", true, 0s},
        {"", "0", true, 0s},
        {"", "Sunday, 06-Nov-94 08:49:37 GMT", true, 0s},
        {"", "Sun, 06 Nov 3994 08:49:37 GMT", true, Freshness::kMaxLifetime},
    };
    for (const auto& c : cases) {
        HttpResponse response;
        // An empty string leaves the header out altogether, instead of sending it with a blank
        // value.
        if (*c.cacheControl)
            response.headers.emplace_back("Cache-Control", c.cacheControl);
        if (*c.expires)
            response.headers.emplace_back("Expires", c.expires);
        const Freshness freshness = platform::freshnessOf(response, kNow);
        EXPECT_EQ(freshness.mayStore, c.mayStore) << c.cacheControl << " | " << c.expires;
        EXPECT_EQ(freshness.lifetime, c.lifetime) << c.cacheControl << " | " << c.expires;
    }
}

TEST(HttpCaching, AnETagIsKeptOnlyIfItCanBeSentBack)
{
    // Blanks around the tag are trimmed and the weak prefix W/ stays, but a control character or a
    // space inside the quotes empties the whole tag.
    for (const auto& [tag, kept] : std::vector<std::pair<std::string, std::string>>{
             {"\"abc\"", "\"abc\""}, {" W/\"v2\" ", "W/\"v2\""}, {"", ""}, {"\"a\x01\"", ""}, {"\"a b\"", ""}}) {
        HttpResponse response;
        response.headers.emplace_back("ETag", tag);
        EXPECT_EQ(platform::freshnessOf(response, kNow).etag, kept) << tag;
    }
}

TEST(HttpCaching, DatesAreIMFFixdatesOnly)
{
    EXPECT_EQ(platform::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), kNow);
    // Each string breaks one thing: 31 February must be refused, not rolled over into March, and
    // hour 24 is out of range.
    for (const char* bad :
         {"Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Nox 1994 08:49:37 GMT", "Sun, 06 Nov 1994 24:49:37 GMT",
          "Sun, 06 Nov 1994 08:49:37 UTC", "Sun Nov  6 08:49:37 1994", "Sun, 0x Nov 1994 08:49:37 GMT", ""})
        EXPECT_FALSE(platform::parseHttpDate(bad)) << bad;
}

}  // namespace
