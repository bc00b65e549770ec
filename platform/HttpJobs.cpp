/*
 * Each request becomes a work-queue job that fetches and then delivers, unless the owner or the
 * queue has stopped by then. Main-loop delivery wraps the handler in a second step that posts it
 * to the loop.
 */
#include "platform/HttpJobs.h"

#include "platform/Services.h"
#include "platform/StopToken.h"

namespace platform {

HttpJobs::HttpJobs(const Services& services) : services_(services) {}

HttpJobs::~HttpJobs()
{
    std::lock_guard lock(*handOver_);
    stop_.request_stop();
}

void HttpJobs::send(HttpRequest request, Handler handle) { start(std::move(request), std::move(handle)); }

void HttpJobs::sendToMainLoop(HttpRequest request, Handler handle)
{
    RunLoop& loop = services_.loop();
    start(std::move(request),
          [&loop, stop = stop_.get_token(), handOver = handOver_, handle = std::move(handle)](HttpResponse response) {
              // Makes the stop check and the post one step against the destructor, which requests
              // the stop under this mutex: a post comes wholly before that or not at all. The
              // shared pointer keeps the mutex alive for late answers.
              std::lock_guard lock(*handOver);
              if (stop.stop_requested())
                  return;
              postUnlessStopped(loop, stop,
                                [handle, response = std::move(response)]() mutable { handle(std::move(response)); });
          });
}

void HttpJobs::start(HttpRequest request, Handler deliver)
{
    // Checked here, so that a missing part stops the sender, not a worker.
    if (!services_.http)
        throw MissingService("HTTP client");
    WorkQueue& queue = services_.work();
    queue.post([fetch = services_.http, owner = stop_.get_token(), &queue, request = std::move(request),
                deliver = std::move(deliver)]() mutable {
        // Joins both reasons to cancel into the one token the fetch sees.
        const StopOnEither stop(owner, queue.stopToken());
        request.stop = stop.token();
        HttpResponse response = fetch(request);
        if (!stop.stopRequested())
            deliver(std::move(response));
    });
}

}  // namespace platform
