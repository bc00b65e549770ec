#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Header names are compared without regard to case.
inline bool sameHeaderName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

struct HttpRequest {
    std::string url;                                           // http or https only
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(10);
    std::chrono::milliseconds totalTimeout = std::chrono::seconds(30);
    std::size_t maxBodyBytes = 1024 * 1024;
    // A stop asked before or while the transfer runs ends it at once.
    std::stop_token stop;
    // The answer's headers to hand back (any case); no others are kept.
    std::vector<std::string> keptHeaders;
};

// Why no whole answer arrived.
enum class HttpErrorKind {
    None,
    Timeout,    // no connection or no whole answer within the request's times
    Refused,    // nothing accepted the connection
    TooLarge,   // the body would pass the request's limit
    Cancelled,  // the request's `stop` was asked
    Malformed,  // the URL or the answer breaks the protocol, or the answer is cut short
    Tls,        // the secure channel could not be set up or verified
    Offline,    // the network is switched off: nothing was sent
    Other,
};

struct HttpResponse {
    bool completed = false;  // a whole answer arrived, whatever its status
    long status = 0;
    std::string body;
    HttpErrorKind errorKind = HttpErrorKind::None;
    // Why the answer is not complete, in words for the log. Never holds the
    // URL or its host, which may carry settings that must stay out of it.
    std::string error;
    // Of the request's kept headers, those the answer has, each under the
    // request's spelling of its name; a header sent more than once is one
    // value joined by ", ". A value, or a repeat, that would pass
    // kMaxHeaderValue is dropped.
    std::vector<std::pair<std::string, std::string>> headers;
    static constexpr std::size_t kMaxHeaderValue = 1024;

    // The kept header's value, "" when the answer has none.
    std::string header(std::string_view name) const
    {
        const auto kept = std::find_if(headers.begin(), headers.end(),
                                       [name](const auto& header) { return sameHeaderName(header.first, name); });
        return kept == headers.end() ? std::string() : kept->second;
    }
};

// One plain HTTP GET without redirects, run whole on the calling thread.
// Nothing is logged.
using HttpFetch = std::function<HttpResponse(const HttpRequest&)>;

}  // namespace platform
