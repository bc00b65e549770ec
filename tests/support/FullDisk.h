#pragma once

#include <sched.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace testsupport {

// Fills the file system that holds `folder` to its last block.
inline void fillUp(const std::filesystem::path& folder)
{
    const int filler = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    static const char block[4096] = {};
    while (filler >= 0 && ::write(filler, block, sizeof block) > 0) {}
}

// Runs `body` in a child process that sees a small file system at `folder`:
// a tmpfs of 256 KiB over it, in a mount namespace of the child's own, which
// the body may fill (fillUp) for a real ENOSPC for every later write there.
// Gives body's answer, or none where the system grants no mount namespace.
template <class Body>
std::optional<bool> onSmallDisk(const std::filesystem::path& folder, Body body)
{
    constexpr int kNoNamespace = 77;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNoNamespace);
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (::mount("fieldcompass-full", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
            ::_exit(kNoNamespace);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == kNoNamespace)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

// As onSmallDisk, the file system full before `body` runs.
template <class Body>
std::optional<bool> onFullDisk(const std::filesystem::path& folder, Body body)
{
    return onSmallDisk(folder, [&] {
        fillUp(folder);
        return body();
    });
}

}  // namespace testsupport
