/*
 * Checks a configured service address and builds the URL of a weather query for a position.
 * weatherQueryUrl first has weatherEndpoint normalise the address, then appends the escaped query
 * text and the fixed parameters; an unusable address gives no URL.
 */
#include "weather/WeatherQueryUrl.h"

#include "platform/PercentEncoding.h"
#include "units/PrintfFormat.h"

#include <cstring>
#include <string_view>

namespace {

// Keeps the legal URL characters (letters, digits, the marks "-_.!~*'()",
// the reserved ";/?:@&=+$," and "#"), as the service's clients always
// escaped the query.
std::string escapedQuery(std::string_view text)
{
    // strchr also finds the terminating zero, so a zero byte has to be excluded first. "&", "+"
    // and "#" stay as they are, which works because queryText produces none of them.
    return platform::percentEncoded(text, [](unsigned char c) {
        return platform::isUrlAlphanumeric(c) || (c != 0 && std::strchr("-_.!~*'();/?:@&=+$,#", c));
    });
}

}  // namespace

// Returns scheme and host without a trailing slash, so that callers can append a path. The scheme
// is matched in lower case only.
std::optional<std::string> weatherEndpoint(std::string_view base)
{
    const auto schemeEnd = base.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view scheme = base.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    std::string_view host = base.substr(schemeEnd + 3);
    // One slash is dropped; a second, or a path, fails in the loop below.
    if (host.ends_with('/'))
        host.remove_suffix(1);
    if (host.empty())
        return std::nullopt;
    for (unsigned char c : host) {
        // Blanks, control characters and non-ASCII bytes are refused, and so is the start of a
        // path, query or fragment.
        if (c <= ' ' || c >= 0x7f || std::strchr("/?#", c))
            return std::nullopt;
    }
    return std::string(scheme) + "://" + std::string(host);
}

namespace {

std::string queryText(float latitude, float longitude)
{
    return "select * from weather.forecast where woeid in (SELECT woeid FROM geo.places WHERE text=\"(" +
           PrintfFormat::fixed(latitude, 6) + "," + PrintfFormat::fixed(longitude, 6) + ")\")";
}

}  // namespace

std::optional<std::string> weatherQueryUrl(const WeatherServiceConfig& config, float latitude, float longitude)
{
    const auto endpoint = weatherEndpoint(config.endpointBase);
    if (!endpoint)
        return std::nullopt;
    // The env value is written already escaped, and the host is escaped as a component to fit
    // inside it.
    return *endpoint + "/v1/public/yql?q=" + escapedQuery(queryText(latitude, longitude)) + "&format=XML" +
           "&env=store%3A%2F%2F" + platform::percentEncodedComponent(config.tableEnvironmentHost) +
           "%2Falltableswithkeys" + "&callback=";
}
