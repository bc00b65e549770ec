/*
 * Starts gpsfake as a child process and tells when the gpsd under it can be reached. The
 * constructor only spawns; listens() must be awaited before a client connects, and the destructor
 * kills and reaps the child.
 */
#include "tests/support/GpsFake.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

bool onPath(const std::string& program)
{
    // An unset PATH reads as empty, so only /usr/sbin is tried.
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    std::string folder;
    while (std::getline(path, folder, ':'))
        if (access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return access(("/usr/sbin/" + program).c_str(), X_OK) == 0;
}

bool acceptsConnections(const std::string& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(std::stoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return connected;
}

GpsFake::GpsFake(const std::string& log, const std::string& port) : port_(port)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child lead a new group whose id is its own pid, which lets the destructor
    // signal the whole group through -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> args = {"gpsfake", "-1", "-q", "-c", "0.02", "-P", port, log};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    // The pointers refer into args, which must not change until the spawn is done; the null ends
    // the list.
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "gpsfake", nullptr, &attributes, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawnattr_destroy(&attributes);
}

GpsFake::~GpsFake()
{
    // After a failed spawn pid_ is -1, and negating it would send the signal to process 1.
    if (pid_ <= 0)
        return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

// waitpid gives 0 while the child runs. Once it has exited, the first call reaps it and gives its
// pid, later ones give -1; both count as not running.
bool GpsFake::running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

bool GpsFake::listens() const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Stops early when the child exits, so a failed start does not cost the full 15 seconds.
    while (!acceptsConnections(port_) && running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return acceptsConnections(port_);
}

}  // namespace testsupport
