#pragma once

#include "platform/Http.h"

namespace platform {

// Plain HTTP GET over libcurl, without redirects. Nothing is logged. Hold a
// CurlGlobal for the process's life before the first request.
class HttpClient {
public:
    // Runs the whole request on the calling thread.
    static HttpResponse get(const HttpRequest& request);
};

}  // namespace platform
