/*
 * Writes a file under a temporary name beside its destination and renames it into place once its
 * contents are complete. Data goes from create() through write() or copyFrom() to close(), and
 * publish() closes first if nobody has, then renames. The temporary path doubles as the ownership
 * mark: while it is non-empty the destructor unlinks that file, so an early return on error cleans
 * up after itself. writeDurably() runs the whole sequence for one buffer, while isTemporaryName()
 * and removeStaleTemporaries() recognise what a killed process could not unlink.
 */
#include "platform/DurableFile.h"

#include "platform/RetryOnInterrupt.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

namespace platform {

namespace fs = std::filesystem;

namespace {

// mkostemp requires its template to end in these six characters and overwrites them;
// isTemporaryName() takes the tail's length from here too.
constexpr std::string_view kUniqueTail = "XXXXXX";

// Call it straight after the failing call, before anything else can change errno.
std::error_code lastError() { return {errno, std::system_category()}; }

// A bare name such as "a.json" has an empty parent, which open() would reject, so it maps to the
// current folder.
fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

std::error_code syncFolder(const fs::path& folder)
{
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isValid())
        return lastError();
    return ::fsync(fd.get()) == 0 ? std::error_code() : lastError();
}

// Keeps an earlier write error rather than the close's. Returning nullopt destroys the by-value
// `file`, which unlinks the temporary.
std::optional<DurableFile> closed(std::optional<DurableFile> file, std::error_code& error)
{
    if (!error)
        error = file->close();
    if (error)
        return std::nullopt;
    return file;
}

}  // namespace

DurableFile::DurableFile(fs::path temporaryPath, UniqueFd descriptor, Sync sync)
    : temporaryPath_(std::move(temporaryPath)), descriptor_(std::move(descriptor)), sync_(sync)
{
}

DurableFile::DurableFile(DurableFile&& other) noexcept
    : temporaryPath_(std::move(other.temporaryPath_)),
      descriptor_(std::move(other.descriptor_)),
      sync_(other.sync_),
      closeError_(other.closeError_)
{
    // A moved-from path need not be empty; left set, the source's destructor would unlink the file
    // the new object now owns.
    other.temporaryPath_.clear();
}

DurableFile::~DurableFile()
{
    if (!temporaryPath_.empty())
        ::unlink(temporaryPath_.c_str());
}

std::optional<DurableFile> DurableFile::create(const fs::path& folder, std::string_view prefix, Sync sync,
                                               std::error_code& error)
{
    std::string path = (folder / std::string(prefix)).string().append(kUniqueTail);
    UniqueFd fd(::mkostemp(path.data(), O_CLOEXEC));
    if (!fd.isValid()) {
        error = lastError();
        return std::nullopt;
    }
    error.clear();
    return DurableFile(std::move(path), std::move(fd), sync);
}

std::optional<DurableFile> DurableFile::holding(const fs::path& folder, std::string_view prefix,
                                                std::span<const uint8_t> bytes, Sync sync, std::error_code& error)
{
    std::optional<DurableFile> file = create(folder, prefix, sync, error);
    if (!file)
        return std::nullopt;
    error = file->write(bytes);
    return closed(std::move(file), error);
}

std::optional<DurableFile> DurableFile::copyOf(const fs::path& folder, std::string_view prefix, const fs::path& source,
                                               std::error_code& error)
{
    const UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.isValid()) {
        error = lastError();
        return std::nullopt;
    }
    std::optional<DurableFile> file = create(folder, prefix, Sync::ToDisk, error);
    if (file)
        error = file->copyFrom(from.get());
    return file ? closed(std::move(file), error) : std::nullopt;
}

bool DurableFile::isTemporaryName(std::string_view name, std::string_view prefix, std::string_view suffix)
{
    // With the prefix ".defaults.json.tmp-" (19 characters) and no suffix, only names of 25
    // characters pass. The exact length also keeps prefix and suffix from overlapping, so the
    // trimming below leaves six characters.
    if (name.size() != prefix.size() + kUniqueTail.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return false;
    name.remove_prefix(prefix.size());
    name.remove_suffix(suffix.size());
    return std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

int DurableFile::removeStaleTemporaries(const fs::path& folder, std::string_view prefix, fs::file_time_type before,
                                        std::string_view suffix)
{
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        if (!isTemporaryName(entry->path().filename().native(), prefix, suffix))
            continue;
        // Separate from `error`, so one entry that vanishes or cannot be examined is skipped
        // without ending the walk.
        std::error_code statError;
        // symlink_status does not follow links, so a symbolic link with a matching name is left
        // alone.
        if (!fs::is_regular_file(entry->symlink_status(statError)) || statError)
            continue;
        const fs::file_time_type changed = entry->last_write_time(statError);
        if (statError || changed >= before)
            continue;
        removed += fs::remove(entry->path(), statError) ? 1 : 0;
    }
    return removed;
}

std::error_code DurableFile::write(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written =
            retryOnInterrupt([&] { return ::write(descriptor_.get(), bytes.data(), bytes.size()); });
        if (written < 0)
            return lastError();
        // write() may accept only part: if 4 of 10 bytes go out, the next round offers the
        // remaining 6.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code DurableFile::copyFrom(int source)
{
    struct stat info {};
    if (::fstat(source, &info) != 0)
        return lastError();
    if (!S_ISREG(info.st_mode))
        return std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
    for (;;) {
        // The null offset makes sendfile advance the source's own position, so each round resumes
        // where the last stopped; 0 means its end. A round moves at most 1 GiB.
        const ssize_t sent =
            retryOnInterrupt([&] { return ::sendfile(descriptor_.get(), source, nullptr, std::size_t(1) << 30); });
        if (sent == 0)
            return {};
        if (sent < 0)
            return lastError();
    }
}

std::error_code DurableFile::close()
{
    if (!descriptor_.isValid())
        return closeError_;
    if (sync_ == Sync::ToDisk && ::fsync(descriptor_.get()) != 0)
        closeError_ = lastError();
    // Closed even after a failed sync, whose error then takes precedence over the close's.
    const std::error_code closing = descriptor_.close();
    if (!closeError_)
        closeError_ = closing;
    return closeError_;
}

std::error_code DurableFile::publish(const fs::path& path, Publish how)
{
    if (const std::error_code error = close())
        return error;
    // The kernel checks for an existing target and renames in one step, so no other process can
    // slip a file in between.
    const unsigned flags = how == Publish::OnlyIfFree ? RENAME_NOREPLACE : 0;
    if (::renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, path.c_str(), flags) != 0)
        return lastError();
    // Cleared before the folder sync, so a failure there leaves nothing for the destructor to
    // unlink.
    temporaryPath_.clear();
    return sync_ == Sync::ToDisk ? syncFolder(folderOf(path)) : std::error_code();
}

std::error_code writeDurably(const fs::path& file, std::string_view contents, std::string_view temporaryPrefix)
{
    std::error_code error;
    std::optional<DurableFile> staged =
        DurableFile::create(folderOf(file), temporaryPrefix, DurableFile::Sync::ToDisk, error);
    if (!staged)
        return error;
    error = staged->write({reinterpret_cast<const uint8_t*>(contents.data()), contents.size()});
    return error ? error : staged->publish(file, DurableFile::Publish::Replacing);
}

}  // namespace platform
