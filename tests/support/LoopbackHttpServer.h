#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// An HTTP server inside the test process on a free loopback port. It
// records every request it receives and answers as the test says.
class LoopbackHttpServer {
public:
    struct Received {
        std::string method;
        std::string target;  // path and query as sent, undecoded
        httplib::Headers headers;
        std::string body;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;

    void setHandler(Handler handler);
    void answer(int status, std::string body, std::string contentType = "text/xml");

    // While held, requests are recorded but not answered until release().
    void hold();
    void release();

    std::vector<Received> received() const;
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // A loopback port on which nothing listens.
    static int closedPort();

private:
    httplib::Server server_;
    int port_ = 0;
    std::atomic<bool> listenEnded_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Handler handler_;
    bool held_ = false;
    std::vector<Received> received_;
};

}  // namespace testsupport
