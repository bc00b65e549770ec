/*
 * Compares whole query URLs for a fixed place while the endpoint and the table environment host
 * vary, and lists endpoints that must give no URL at all.
 */
#include "weather/WeatherQueryUrl.h"

#include <gtest/gtest.h>

namespace {

// Both coordinates are sums of powers of two, so a float holds them exactly and their six decimals
// carry no rounding noise.
const std::string kPath =
    "/v1/public/yql?q=select%20*%20from%20weather.forecast%20where%20woeid%20in%20(SELECT%20woeid%20FROM%20geo."
    "places%20WHERE%20text=%22(1.500000,-2.250000)%22)&format=XML&env=store%3A%2F%2F";

std::optional<std::string> urlFor(const std::string& endpoint, const std::string& environmentHost = "datatables.org")
{
    WeatherServiceConfig config;
    config.endpointBase = endpoint;
    config.tableEnvironmentHost = environmentHost;
    return weatherQueryUrl(config, 1.5f, -2.25f);
}

}  // namespace

TEST(WeatherQueryUrl, EndpointIsSchemeAndHostOnly)
{
    const std::string tail = "datatables.org%2Falltableswithkeys&callback=";
    EXPECT_EQ(urlFor("http://query.example"), "http://query.example" + kPath + tail);
    EXPECT_EQ(urlFor("https://query.example/"), "https://query.example" + kPath + tail);
    EXPECT_EQ(urlFor("http://127.0.0.1:8080"), "http://127.0.0.1:8080" + kPath + tail);
    // A single trailing slash is accepted above, but a path, a query, a space, an empty host or
    // another scheme is refused.
    for (const char* unusable : {"", "query.example", "http://", "http:///", "ftp://query.example",
                                 "http://query.example/v1", "http://query.example?x=1", "http://query example"})
        EXPECT_EQ(urlFor(unusable), std::nullopt) << unusable;
}

TEST(WeatherQueryUrl, EnvironmentHostIsEncodedInsideItsValue)
{
    // An unencoded & would end the env value and start a parameter of its own.
    EXPECT_EQ(urlFor("http://q", "tables.example&x=1"),
              "http://q" + kPath + "tables.example%26x%3D1%2Falltableswithkeys&callback=");
}
