#pragma once

#include <sched.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace mediatest {

// Runs `body` in a child process that sees a full file system at `folder`:
// a small tmpfs over it, in a mount namespace of the child's own, filled to
// its last block (a real ENOSPC for every write there). Gives body's answer,
// or none where the system grants no mount namespace.
template <class Body>
std::optional<bool> onFullDisk(const std::filesystem::path& folder, Body body)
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
        if (::mount("fieldcompass-full", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(kNoNamespace);
        const int filler = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        static const char block[4096] = {};
        while (filler >= 0 && ::write(filler, block, sizeof block) > 0) {}
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == kNoNamespace)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

}  // namespace mediatest
