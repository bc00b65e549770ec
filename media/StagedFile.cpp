/*
 * Stages a file by creating a DurableFile in the destination folder, filling it from memory or
 * from another file and closing it; publishing then gives it its final name. Staging errors come
 * back through the error argument, and a StagedFile is handed out only after the write and the
 * close succeeded.
 */
#include "media/StagedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

using platform::DurableFile;

constexpr const char* kTemporaryPrefix = ".staged-";

DurableFile::Sync syncFor(StagedFile::Flush flush)
{
    return flush == StagedFile::Flush::ToDisk ? DurableFile::Sync::ToDisk : DurableFile::Sync::Lazily;
}

// Owns a file descriptor and closes it on scope exit; copying is deleted so that it is closed only
// once.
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

private:
    int fd_;
};

}  // namespace

// Both close the temporary at once, so a failed sync is reported while staging.
std::optional<StagedFile> StagedFile::write(const std::string& folder, std::span<const uint8_t> bytes,
                                            Flush flush, std::error_code& error)
{
    std::optional<DurableFile> file = DurableFile::create(folder, kTemporaryPrefix, syncFor(flush), error);
    if (!file)
        return std::nullopt;
    // The close is skipped after a failed write, so the first error is the one reported.
    error = file->write(bytes);
    if (!error)
        error = file->close();
    if (error)
        return std::nullopt;
    return StagedFile(std::move(*file));
}

std::optional<StagedFile> StagedFile::copyOf(const std::string& folder, const std::string& source,
                                             std::error_code& error)
{
    // Opened before the temporary is created, so a source that cannot be opened puts nothing in
    // the folder.
    const Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) {
        error = {errno, std::system_category()};
        return std::nullopt;
    }
    std::optional<DurableFile> file =
        DurableFile::create(folder, kTemporaryPrefix, DurableFile::Sync::ToDisk, error);
    if (!file)
        return std::nullopt;
    error = file->copyFrom(from.get());
    if (!error)
        error = file->close();
    if (error)
        return std::nullopt;
    return StagedFile(std::move(*file));
}

std::error_code StagedFile::publishNew(const std::string& path)
{
    return file_.publish(path, DurableFile::Publish::OnlyIfFree);
}

std::error_code StagedFile::publishReplacing(const std::string& path)
{
    return file_.publish(path, DurableFile::Publish::Replacing);
}
