#pragma once

#include "tests/support/LoopbackHttpServer.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace testsupport {

// A tile server on loopback that answers as a well-behaved one does: every
// /{z}/{x}/{y}.png is one image, under an ETag that changes with the image
// and with the Cache-Control the test sets; a request whose If-None-Match
// names the current ETag gets 304 and no body. It counts what it is asked,
// and the most requests it was answering at once.
class LoopbackTileServer {
public:
    struct Counts {
        std::size_t requests = 0;
        std::size_t conditional = 0;  // with If-None-Match
        std::size_t notModified = 0;  // answered 304
        std::size_t bodies = 0;       // answered 200 with the image
        std::size_t mostAtOnce = 0;
    };

    explicit LoopbackTileServer(std::string image);

    // "http://127.0.0.1:<port>/{z}/{x}/{y}.png"
    std::string urlTemplate() const;
    void setCacheControl(std::string value);  // "" sends none
    // A new image under a new ETag.
    void replaceImage(std::string image);
    // How long each answer takes on the server's side, so that requests
    // that nothing holds apart overlap.
    void setAnswerTime(std::chrono::milliseconds time);
    Counts counts() const;

    LoopbackHttpServer& http() { return server_; }

private:
    void serve(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex mutex_;
    std::string image_;
    int version_ = 1;
    std::string cacheControl_;
    std::chrono::milliseconds answerTime_{0};
    Counts counts_;
    std::size_t atOnce_ = 0;
    LoopbackHttpServer server_;  // last: its thread ends before the rest goes
};

}  // namespace testsupport
