/*
 * Runs an HTTP server on its own thread and lets the test steer it from another. One GET route
 * matches every target: it records the request, wakes waiters, blocks while held, and then runs
 * the current handler. A single mutex guards the handler, the held flag and the record, and a
 * single condition variable announces both new requests and release.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

LoopbackHttpServer::LoopbackHttpServer()
{
    // A proxy from the environment must not carry loopback requests away.
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    // Sets a handler before the server starts, so handler_ is not empty when the first request
    // comes.
    answer(200, "");
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Handler handler;
        {
            std::unique_lock lock(mutex_);
            received_.push_back({request.method, request.target, request.headers, request.body});
            changed_.notify_all();
            // The wait gives up the mutex, so the test can still read the record, change the
            // answer or release.
            changed_.wait(lock, [this] { return !held_; });
            // Copied after the wait, so an answer set during a hold applies to the held requests
            // too.
            handler = handler_;
        }
        // Runs without the mutex, so a slow handler blocks nobody else and may itself call
        // setHandler().
        handler(request, response);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("no free loopback port");
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        listenEnded_ = true;
    });
    // The server ignores a stop() that comes before it runs: wait for that
    // (a matter of microseconds), so the destructor cannot hang.
    while (!server_.is_running() && !listenEnded_)
        std::this_thread::yield();
    if (!server_.is_running()) {
        // Destroying a thread that is still joinable would terminate the program, so it is joined
        // before the throw.
        thread_.join();
        throw std::runtime_error("loopback server did not start");
    }
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Must come first: a request still held would keep its worker waiting, and the join below
    // would not return.
    release();
    server_.stop();
    thread_.join();
}

std::string LoopbackHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackHttpServer::setHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void LoopbackHttpServer::answer(int status, std::string body, std::string contentType)
{
    setHandler([status, body = std::move(body), contentType = std::move(contentType)](const httplib::Request&,
                                                                                      httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

void LoopbackHttpServer::hold()
{
    std::lock_guard lock(mutex_);
    held_ = true;
}

void LoopbackHttpServer::release()
{
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

std::vector<LoopbackHttpServer::Received> LoopbackHttpServer::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

bool LoopbackHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The record only grows, so requests that came before the call count too; false means the time
    // ran out.
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

int LoopbackHttpServer::closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, which getsockname then reads back. The socket never
    // listens and is closed before the number is returned.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace testsupport
