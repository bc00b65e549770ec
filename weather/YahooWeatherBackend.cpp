#include "weather/YahooWeatherBackend.h"

#include "weather/WeatherQueryUrl.h"

#include <pugixml.hpp>

namespace {

constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

WeatherBackend::Answer answerOf(const platform::HttpResponse& response)
{
    // The status is not looked at: the service sends its error documents
    // with error statuses, and they are answers like any other.
    if (!response.completed)
        return {nullptr, response.error, response.errorKind == platform::HttpErrorKind::Offline};
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(response.body.data(), response.body.size());
    if (!parsed)
        return {nullptr, std::string("answer is not well-formed XML: ") + parsed.description() + " at offset " +
                             std::to_string(parsed.offset)};
    return {std::make_shared<const HKWeatherObject>(
                HKWeatherObject::weatherObjectFromDocument(document.document_element())),
            {}};
}

}  // namespace

YahooWeatherBackend::YahooWeatherBackend(const platform::Services& services, WeatherServiceConfig config)
    : services_(services), config_(std::move(config)), requests_(services)
{
}

void YahooWeatherBackend::request(float latitude, float longitude, Done done)
{
    const std::optional<std::string> url = weatherQueryUrl(config_, latitude, longitude);
    if (!url) {
        // The failure is posted as work rather than reported by a direct call, so it takes the
        // callback route as well.
        services_.work().post([done] { done({nullptr, "no weather service endpoint configured"}); });
        return;
    }
    platform::HttpRequest request;
    request.url = *url;
    request.connectTimeout = config_.connectTimeout;
    request.totalTimeout = config_.requestTimeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    // The lambda holds its own copy of done and does not capture this.
    requests_.send(std::move(request), [done](platform::HttpResponse response) { done(answerOf(response)); });
}
