#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A stand-in gpsd on a loopback port of its own: it takes clients one after
// another and sends them exactly what the test says, broken or not.
class FakeGpsd {
public:
    FakeGpsd();
    ~FakeGpsd();
    FakeGpsd(const FakeGpsd&) = delete;
    FakeGpsd& operator=(const FakeGpsd&) = delete;

    std::string port() const { return std::to_string(port_); }
    // Waits (a few seconds at most) until `count` clients have asked for reports.
    bool waitForClients(int count);
    // How many clients have asked for reports so far.
    int clients()
    {
        std::lock_guard lock(mutex_);
        return clients_;
    }
    // To the client connected last.
    void send(const std::string& text);
    void dropClient();

private:
    void acceptClients();

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable accepted_;
    int client_ = -1;
    int clients_ = 0;
    bool stopping_ = false;
    std::thread acceptor_;
};

// A loopback port that nothing listens on (bound, read, released).
std::string unusedLoopbackPort();

// A loopback port whose listener never accepts and whose queue is full, so
// that a further connection attempt is left waiting, as with a host that
// never answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::string port() const { return std::to_string(port_); }

private:
    int listener_ = -1;
    int port_ = 0;
    int queued_[2] = {-1, -1};
};
