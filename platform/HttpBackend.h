#pragma once

#include "platform/Http.h"

namespace platform {

// The entry of the HTTP plugin (platform/Plugins.h). Its first load sets up
// libcurl's process-wide state for the rest of the process, so it belongs
// on the main thread before any worker sends (platform/http/CurlGlobal.h).
struct HttpBackend {
    static constexpr const char* kEntryPoint = "fieldcompass_http_backend";

    HttpResponse (*get)(const HttpRequest& request);
};

}  // namespace platform
