#include "media/StagedFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    std::error_code close(StagedFile::Flush flush)
    {
        const int fd = fd_;
        fd_ = -1;
        if (flush == StagedFile::Flush::ToDisk && ::fsync(fd) != 0) {
            const std::error_code error = lastError();
            ::close(fd);
            return error;
        }
        return ::close(fd) == 0 ? std::error_code() : lastError();
    }

private:
    int fd_;
};

std::error_code writeAll(int fd, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        bytes = bytes.subspan(size_t(written));
    }
    return {};
}

std::error_code copyAll(int from, int to)
{
    struct stat info {};
    if (::fstat(from, &info) != 0)
        return lastError();
    if (!S_ISREG(info.st_mode))
        return std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory
                                                          : std::errc::invalid_argument);
    for (;;) {
        const ssize_t sent = ::sendfile(to, from, nullptr, size_t(1) << 30);
        if (sent == 0)
            return {};
        if (sent < 0 && errno != EINTR)
            return lastError();
    }
}

}  // namespace

StagedFile::StagedFile(std::string temporaryPath) : temporaryPath_(std::move(temporaryPath)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : temporaryPath_(std::move(other.temporaryPath_))
{
    other.temporaryPath_.clear();
}

StagedFile::~StagedFile()
{
    if (!temporaryPath_.empty())
        ::unlink(temporaryPath_.c_str());
}

std::optional<StagedFile> StagedFile::create(const std::string& folder, int& descriptor,
                                             std::error_code& error)
{
    std::string path = folder + "/.staged-XXXXXX";
    descriptor = ::mkostemp(path.data(), O_CLOEXEC);
    if (descriptor < 0) {
        error = lastError();
        return std::nullopt;
    }
    return StagedFile(std::move(path));
}

std::optional<StagedFile> StagedFile::write(const std::string& folder,
                                            std::span<const uint8_t> bytes, Flush flush,
                                            std::error_code& error)
{
    int fd = -1;
    std::optional<StagedFile> staged = create(folder, fd, error);
    if (!staged)
        return std::nullopt;
    Descriptor file(fd);
    error = writeAll(file.get(), bytes);
    if (!error)
        error = file.close(flush);
    if (error)
        return std::nullopt;
    return staged;
}

std::optional<StagedFile> StagedFile::copyOf(const std::string& folder, const std::string& source,
                                             std::error_code& error)
{
    Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) {
        error = lastError();
        return std::nullopt;
    }
    int fd = -1;
    std::optional<StagedFile> staged = create(folder, fd, error);
    if (!staged)
        return std::nullopt;
    Descriptor file(fd);
    error = copyAll(from.get(), file.get());
    if (!error)
        error = file.close(Flush::ToDisk);
    if (error)
        return std::nullopt;
    return staged;
}

std::error_code StagedFile::publishNew(const std::string& path)
{
    if (::renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE)
        != 0)
        return lastError();
    temporaryPath_.clear();
    return {};
}

std::error_code StagedFile::publishReplacing(const std::string& path)
{
    if (::rename(temporaryPath_.c_str(), path.c_str()) != 0)
        return lastError();
    temporaryPath_.clear();
    return {};
}
