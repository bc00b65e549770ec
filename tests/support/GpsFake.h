#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// Whether the program is on PATH (or in /usr/sbin, where gpsd lives).
bool onPath(const std::string& program);

// Whether something accepts connections on the loopback port.
bool acceptsConnections(const std::string& port);

// gpsd replaying a log under gpsfake once, fast, in a process group of its
// own so that the daemon goes with it.
class GpsFake {
public:
    GpsFake(const std::string& log, const std::string& port);
    ~GpsFake();
    GpsFake(const GpsFake&) = delete;
    GpsFake& operator=(const GpsFake&) = delete;

    bool running() const;
    // Waits (up to 15 s) until gpsd listens on the port.
    bool listens() const;

private:
    std::string port_;
    pid_t pid_ = -1;
};

}  // namespace testsupport
