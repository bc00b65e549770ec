/*
 * Serves test clients over loopback TCP from a background thread, and offers two further
 * endpoints: a port just released and a listener that never accepts. A connection becomes the
 * current client once it has sent something, which wakes waitForClients; send and dropClient then
 * act on that client from the test's thread. The client descriptor, the count and the stop flag
 * are shared between the threads under mutex_, while the listener and port are set before the
 * thread starts.
 */
#include "tests/core/FakeGpsd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {

// The zeroed port makes the kernel pick a free one, which getsockname reads back. On failure this
// returns -1 and leaves port alone; otherwise the caller owns the descriptor, which is bound but
// not yet listening.
int boundLoopbackSocket(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

FakeGpsd::FakeGpsd()
{
    listener_ = boundLoopbackSocket(port_);
    if (listener_ >= 0)
        listen(listener_, 4);
    // Started last, because the thread reads listener_ at once.
    acceptor_ = std::thread([this] { acceptClients(); });
}

FakeGpsd::~FakeGpsd()
{
    {
        // The lock ends before join: the thread needs mutex_ to see stopping_, which it checks at
        // least about every 50 ms.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    acceptor_.join();
    dropClient();
    if (listener_ >= 0)
        close(listener_);
}

// A connection becomes the client once it asks for reports (gpsd clients
// send ?WATCH first); one that closes without a word was only a probe.
void FakeGpsd::acceptClients()
{
    std::vector<int> waiting;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || listener_ < 0)
                break;
        }
        // Entry 0 is the listener and the silent connections follow. The set is rebuilt each round
        // because waiting changes.
        std::vector<pollfd> ready{{listener_, POLLIN, 0}};
        for (int fd : waiting)
            ready.push_back({fd, POLLIN, 0});
        if (poll(ready.data(), ready.size(), 50) <= 0)
            continue;
        if (ready[0].revents & POLLIN) {
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                waiting.push_back(fd);
        }
        for (size_t i = 1; i < ready.size(); ++i) {
            if (!ready[i].revents)
                continue;
            const int fd = ready[i].fd;
            char request[512];
            // Zero means the peer closed and -1 an error, so both count as a probe. The bytes
            // themselves are not examined.
            const bool asked = recv(fd, request, sizeof request, 0) > 0;
            std::erase(waiting, fd);
            if (!asked) {
                close(fd);
                continue;
            }
            std::lock_guard lock(mutex_);
            // The newest client replaces the one before, whose connection ends here.
            if (client_ >= 0)
                close(client_);
            client_ = fd;
            ++clients_;
            accepted_.notify_all();
        }
    }
    for (int fd : waiting)
        close(fd);
}

bool FakeGpsd::waitForClients(int count)
{
    std::unique_lock lock(mutex_);
    return accepted_.wait_for(lock, std::chrono::seconds(5), [&] { return clients_ >= count; });
}

void FakeGpsd::send(const std::string& text)
{
    std::lock_guard lock(mutex_);
    size_t sent = 0;
    while (client_ >= 0 && sent < text.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test run. A short write goes round the loop again.
        const ssize_t wrote = ::send(client_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            return;
        sent += size_t(wrote);
    }
}

void FakeGpsd::dropClient()
{
    std::lock_guard lock(mutex_);
    if (client_ >= 0)
        close(client_);
    client_ = -1;
}

std::string unusedLoopbackPort()
{
    int port = 0;
    const int fd = boundLoopbackSocket(port);
    if (fd >= 0)
        close(fd);
    return std::to_string(port);
}

SilentListener::SilentListener()
{
    listener_ = boundLoopbackSocket(port_);
    if (listener_ < 0 || listen(listener_, 0) != 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Non-blocking, so connect returns at once even when the queue has no room. The descriptors
    // stay open to hold their places until destruction.
    for (int& fd : queued_) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd >= 0)
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
}

SilentListener::~SilentListener()
{
    for (int fd : queued_)
        if (fd >= 0)
            close(fd);
    if (listener_ >= 0)
        close(listener_);
}
