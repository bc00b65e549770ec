/*
 * Answers tile requests on loopback with the current image or a 304, and counts them. The
 * constructor registers serve as the HTTP server's handler, so it runs on the server's threads
 * while a test calls the setters and counts. mutex_ guards what the two sides share, and a setter
 * reaches only requests that enter serve after it.
 */
#include "tests/support/LoopbackTileServer.h"

#include <algorithm>
#include <thread>

namespace testsupport {

LoopbackTileServer::LoopbackTileServer(std::string image) : image_(std::move(image))
{
    server_.setHandler(
        [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); });
}

std::string LoopbackTileServer::urlTemplate() const { return server_.baseUrl() + "/{z}/{x}/{y}.png"; }

void LoopbackTileServer::setCacheControl(std::string value)
{
    std::lock_guard lock(mutex_);
    cacheControl_ = std::move(value);
}

void LoopbackTileServer::replaceImage(std::string image)
{
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
    ++version_;
}

void LoopbackTileServer::setAnswerTime(std::chrono::milliseconds time)
{
    std::lock_guard lock(mutex_);
    answerTime_ = time;
}

LoopbackTileServer::Counts LoopbackTileServer::counts() const
{
    std::lock_guard lock(mutex_);
    return counts_;
}

void LoopbackTileServer::serve(const httplib::Request& request, httplib::Response& response)
{
    std::unique_lock lock(mutex_);
    ++counts_.requests;
    counts_.mostAtOnce = std::max(counts_.mostAtOnce, ++atOnce_);
    // Only this exact text, quotes included, counts as a match: "v1" at first, "v2" after one
    // replaceImage.
    const std::string etag = "\"v" + std::to_string(version_) + "\"";
    const bool conditional = request.has_header("If-None-Match");
    counts_.conditional += conditional ? 1 : 0;
    const bool unchanged = conditional && request.get_header_value("If-None-Match") == etag;
    (unchanged ? counts_.notModified : counts_.bodies) += 1;
    // Copied under the lock, so an image replaced during the wait below cannot go out under the
    // old ETag.
    const std::string image = image_;
    const std::string cacheControl = cacheControl_;
    const auto answerTime = answerTime_;
    // Waiting unlocked lets other requests enter serve, without which mostAtOnce would never pass
    // 1.
    lock.unlock();

    std::this_thread::sleep_for(answerTime);
    response.set_header("ETag", etag);
    if (!cacheControl.empty())
        response.set_header("Cache-Control", cacheControl);
    if (unchanged)
        response.status = 304;
    else
        response.set_content(image, "image/png");
    lock.lock();
    --atOnce_;
}

}  // namespace testsupport
