/*
 * Starts a child with its standard output on a pipe, collects the text up to a deadline and a size
 * limit, then reaps the child and judges its exit status. Text is handed back only if both the
 * reading and the exit succeeded.
 */
#include "platform/ProgramOutput.h"

#include "platform/RetryOnInterrupt.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

namespace {

// What the pipe holds when it closes; none when that takes past the
// deadline or more than `longest` bytes.
std::optional<std::string> readUntil(int descriptor, std::chrono::steady_clock::time_point deadline,
                                     std::size_t longest)
{
    std::string text;
    char buffer[512];
    for (;;) {
        // Checked before the end of the pipe can be seen: with 4096, eight full reads of 512 pass
        // and one more byte gives none.
        if (text.size() > longest)
            return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A remainder under 1 ms rounds to 0 and counts as past; a negative timeout would make
        // poll wait forever.
        if (left.count() <= 0)
            return std::nullopt;
        pollfd ready{descriptor, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;  // with the time left recounted
        if (polled <= 0)
            return std::nullopt;
        const ssize_t got = retryOnInterrupt([&] { return ::read(descriptor, buffer, sizeof buffer); });
        if (got <= 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    return text;
}

}  // namespace

std::optional<std::string> programOutput(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                                         std::size_t longest)
{
    int ends[2];
    // Close-on-exec keeps both pipe ends out of the child; the dup2 onto standard output clears
    // the flag on that copy.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before reading, or the pipe would never report its end.
    writeEnd.reset();
    if (spawned != 0)
        return std::nullopt;
    auto text = readUntil(readEnd.get(), std::chrono::steady_clock::now() + timeout, longest);
    readEnd.reset();
    if (!text)
        ::kill(child, SIGKILL);
    int status = 0;
    // Waited for even after a kill, so no zombie remains.
    retryOnInterrupt([&] { return ::waitpid(child, &status, 0); });
    if (!text || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

}  // namespace platform
