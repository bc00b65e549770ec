#include "platform/HttpJobs.h"

#include "platform/Services.h"

#include <atomic>
#include <mutex>

namespace platform {

struct HttpJobs::Token {
    std::atomic<bool> cancelled{false};
    // Held while an answer is handed to the main loop, so that none is
    // handed over once the owner has gone.
    std::mutex handOver;
};

HttpJobs::HttpJobs(const Services& services) : services_(services), token_(std::make_shared<Token>()) {}

HttpJobs::~HttpJobs()
{
    std::lock_guard lock(token_->handOver);
    token_->cancelled = true;
}

void HttpJobs::send(HttpRequest request, Handler handle) { start(std::move(request), std::move(handle)); }

void HttpJobs::sendToMainLoop(HttpRequest request, Handler handle)
{
    RunLoop& loop = services_.loop();
    start(std::move(request), [&loop, token = token_, handle = std::move(handle)](HttpResponse response) {
        std::lock_guard lock(token->handOver);
        if (token->cancelled)
            return;
        loop.post([token, handle, response = std::move(response)]() mutable {
            if (!token->cancelled)
                handle(std::move(response));
        });
    });
}

void HttpJobs::start(HttpRequest request, Handler deliver)
{
    // Checked here, so that a missing part stops the sender, not a worker.
    if (!services_.http)
        throw MissingService("HTTP client");
    WorkQueue& queue = services_.work();
    request.cancelled = [token = token_, &queue] { return token->cancelled || queue.isShuttingDown(); };
    queue.post([fetch = services_.http, request = std::move(request), deliver = std::move(deliver)] {
        HttpResponse response = fetch(request);
        if (!request.cancelled())
            deliver(std::move(response));
    });
}

}  // namespace platform
