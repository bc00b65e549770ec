#pragma once

namespace platform {

// libcurl's process-wide state, and with it the TLS library's. Made on the
// main thread at start-up, before any worker thread sends a request, and
// kept until every worker has ended: set up lazily by a worker instead, the
// TLS library's per-thread state of the workers is never freed.
class CurlGlobal {
public:
    CurlGlobal();
    ~CurlGlobal();
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};

}  // namespace platform
