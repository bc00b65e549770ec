#pragma once

#include "platform/Http.h"
#include "platform/RunLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace platform {

struct Services;

// The HTTP requests of one owner, each run whole on the services' work
// queue. A request is cancelled once its owner destroys this object or the
// queue shuts down, and then nothing of it is delivered.
class HttpJobs {
public:
    using Handler = std::function<void(HttpResponse)>;

    // Only the reference is kept: the parts are looked up as requests go.
    explicit HttpJobs(const Services& services);
    // Cancels every request still running. Once it returns no request posts
    // to the main loop any more; a worker-side handler already running is
    // not waited for.
    ~HttpJobs();
    HttpJobs(const HttpJobs&) = delete;
    HttpJobs& operator=(const HttpJobs&) = delete;

    // `handle` gets the answer on the worker thread, unless the request was
    // cancelled by then. It may still run while this object is being
    // destroyed on another thread, so it keeps alive what it uses. The
    // request's own `stop` is replaced.
    void send(HttpRequest request, Handler handle);

    // `handle` gets the answer on the main loop, unless the request was
    // cancelled by the time it would run there; as the owner is destroyed
    // on that loop, `handle` may use the owner.
    void sendToMainLoop(HttpRequest request, Handler handle);

private:
    void start(HttpRequest request, Handler deliver);

    const Services& services_;
    std::stop_source stop_;  // asked as the owner goes
    // Held while an answer is handed to the main loop, so that none is
    // handed over once the owner has gone.
    std::shared_ptr<std::mutex> handOver_ = std::make_shared<std::mutex>();
};

}  // namespace platform
