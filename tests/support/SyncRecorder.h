#pragma once

// Include in one source file of a test program only: it replaces the C
// library's fsync() for the whole program, passing every call on.

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// One fsync(): what its descriptor named at that moment, and for a folder
// the names it held then.
struct Sync {
    std::filesystem::path path;
    bool folder = false;
    std::set<std::string> names;
};

// Collects the process's fsync() calls for as long as it lives.
class SyncRecorder {
public:
    SyncRecorder()
    {
        std::lock_guard lock(registryMutex());
        active() = this;
    }
    ~SyncRecorder()
    {
        std::lock_guard lock(registryMutex());
        active() = nullptr;
    }
    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;

    std::vector<Sync> syncs() const
    {
        std::lock_guard lock(mutex_);
        return syncs_;
    }

    static void record(int fd)
    {
        std::error_code error;
        Sync sync;
        sync.path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
        sync.folder = std::filesystem::is_directory(sync.path, error);
        if (sync.folder)
            for (const auto& entry : std::filesystem::directory_iterator(sync.path, error))
                sync.names.insert(entry.path().filename().string());
        std::lock_guard lock(registryMutex());
        if (SyncRecorder* recorder = active()) {
            std::lock_guard own(recorder->mutex_);
            recorder->syncs_.push_back(std::move(sync));
        }
    }

private:
    static SyncRecorder*& active()
    {
        static SyncRecorder* recorder = nullptr;
        return recorder;
    }
    static std::mutex& registryMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    mutable std::mutex mutex_;
    std::vector<Sync> syncs_;
};

}  // namespace testsupport

extern "C" int fsync(int fd)
{
    testsupport::SyncRecorder::record(fd);
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
