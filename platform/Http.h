#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string url;  // http or https only
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(10);
    std::chrono::milliseconds totalTimeout = std::chrono::seconds(30);
    std::size_t maxBodyBytes = 1024 * 1024;
    // Polled while the transfer runs; answering true aborts it.
    std::function<bool()> cancelled;
};

// Why no whole answer arrived.
enum class HttpErrorKind {
    None,
    Timeout,    // no connection or no whole answer within the request's times
    Refused,    // nothing accepted the connection
    TooLarge,   // the body would pass the request's limit
    Cancelled,  // the request's `cancelled` answered true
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
};

// One plain HTTP GET without redirects, run whole on the calling thread.
// Nothing is logged.
using HttpFetch = std::function<HttpResponse(const HttpRequest&)>;

}  // namespace platform
