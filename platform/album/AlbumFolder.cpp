#include "platform/album/AlbumFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

constexpr std::size_t kLongestAnswer = 4096;

// What the pipe holds when it closes; none when that takes past the
// deadline or more than kLongestAnswer bytes.
std::optional<std::string> readUntil(int descriptor, std::chrono::steady_clock::time_point deadline)
{
    std::string text;
    char buffer[512];
    for (;;) {
        if (text.size() > kLongestAnswer)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd ready{descriptor, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    return text;
}

// The program's standard output and whether it exited with 0.
std::optional<std::string> run(const AlbumFolder::Lookup& lookup)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = lookup.program;
    std::string key = "PICTURES";
    char* argv[] = {program.data(), key.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        return std::nullopt;
    }
    auto text = readUntil(pipe[0], std::chrono::steady_clock::now() + lookup.timeout);
    ::close(pipe[0]);
    if (!text)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!text || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::filesystem::path> AlbumFolder::picturesFolder(const std::filesystem::path& home,
                                                                 const Lookup& lookup)
{
    auto text = run(lookup);
    if (!text)
        return std::nullopt;
    const std::string line = text->substr(0, text->find('\n'));
    const std::filesystem::path folder = std::filesystem::path(line).lexically_normal();
    if (line.empty() || !folder.is_absolute() || folder == home.lexically_normal()
        || folder == (home / "").lexically_normal())
        return std::nullopt;
    return folder;
}

std::filesystem::path AlbumFolder::find(const std::string& application, const std::filesystem::path& home,
                                        const Lookup& lookup)
{
    return picturesFolder(home, lookup).value_or(home / "Pictures") / application;
}

std::filesystem::path AlbumFolder::find(const std::string& application, const std::filesystem::path& home)
{
    return find(application, home, Lookup{});
}

}  // namespace platform
