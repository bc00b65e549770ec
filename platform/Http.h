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

struct HttpResponse {
    bool completed = false;  // a whole answer arrived, whatever its status
    long status = 0;
    std::string body;
    // Why the answer is not complete. Never holds the URL or its host, which
    // may carry settings that must stay out of the log.
    std::string error;
};

// One plain HTTP GET without redirects, run whole on the calling thread.
// Nothing is logged.
using HttpFetch = std::function<HttpResponse(const HttpRequest&)>;

}  // namespace platform
