#pragma once

#include "platform/Http.h"

namespace platform {

// Plain HTTP GET without redirects. Nothing is logged.
class HttpClient {
public:
    // Runs the whole request on the calling thread.
    static HttpResponse get(const HttpRequest& request);
};

}  // namespace platform
