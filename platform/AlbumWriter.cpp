/*
 * Puts photos and movies into the album in two steps: the bytes go into a temporary file with a
 * hidden prefix, and the finished file is then published under a timestamped name that is still
 * free. writePhoto and copyMovie share the naming and differ in where the bytes come from. Each
 * step leaves its result in `reason`, which the local `failed` turns into the message for the
 * caller. The prefixes also tell removeStaleTemporaries what to look for, so writing and cleaning
 * up must agree on them.
 */
#include "platform/AlbumWriter.h"

#include "platform/DurableFile.h"
#include "platform/Log.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Names tried before the album counts as full.
constexpr int kNameAttempts = 100;
// Where photos and copies are written before they get their names.
constexpr std::string_view kPhotoPrefix = ".Photo-";
constexpr std::string_view kMoviePrefix = ".Movie-";

// The path, or none with `reason` (std::errc::file_exists when every name
// tried is taken).
std::optional<fs::path> publishUnderFreeName(DurableFile& file, const fs::path& album, const std::string& kind,
                                             const std::string& suffix, std::chrono::system_clock::time_point now,
                                             std::error_code& reason)
{
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The first try has no number: at second 1700000000 the names are Photo-1700000000.jpeg, then
    // Photo-1700000000-2.jpeg, up to -100.
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        std::string name = kind + "-" + std::to_string(seconds);
        if (attempt > 1)
            name += "-" + std::to_string(attempt);
        const fs::path path = album / (name + suffix);
        // Publishing is itself the test for a free name, so no separate check can go stale before
        // the file gets there.
        reason = file.publish(path, DurableFile::Publish::OnlyIfFree);
        // Only a taken name is worth another try. Success and other errors both end the loop here,
        // told apart by whether `reason` is set.
        if (reason != std::errc::file_exists)
            return reason ? std::nullopt : std::optional(path);
    }
    // `reason` still says file_exists from the last try, and the callers choose their message by
    // it.
    return std::nullopt;
}

}  // namespace

AlbumWriter::AlbumWriter(fs::path album) : album_(std::move(album)) {}

std::optional<fs::path> AlbumWriter::writePhoto(std::span<const uint8_t> jpeg,
                                                std::chrono::system_clock::time_point now, std::string& error) const
{
    // Returns nullopt, so a caller can set the message and leave in one statement.
    const auto failed = [&error](const std::string& what, const std::error_code& reason) {
        error = "The photo could not be written to the album: " + what + ": " + reason.message();
        return std::nullopt;
    };
    std::error_code reason;
    fs::create_directories(album_, reason);
    // The error code is tested and not the function's result, which is also false when the folder
    // was already there.
    if (reason)
        return failed("no album folder", reason);
    std::optional<DurableFile> file = DurableFile::create(album_, kPhotoPrefix, DurableFile::Sync::ToDisk, reason);
    if (!file)
        return failed("no file in the album", reason);
    if ((reason = file->write(jpeg)))
        return failed("the write failed", reason);
    if (std::optional<fs::path> path = publishUnderFreeName(*file, album_, "Photo", ".jpeg", now, reason))
        return path;
    return failed(reason == std::errc::file_exists ? "every name is taken" : "the photo could not be published",
                  reason);
}

std::optional<fs::path> AlbumWriter::copyMovie(const fs::path& movie, std::chrono::system_clock::time_point now,
                                               std::string& error) const
{
    const auto failed = [&error](const std::string& what, const std::error_code& reason) {
        error = "The movie could not be written to the album: " + what + ": " + reason.message();
        return std::nullopt;
    };
    std::error_code reason;
    fs::create_directories(album_, reason);
    if (reason)
        return failed("no album folder", reason);
    // Opened before the copy is made, so an unreadable movie is told apart
    // from an album that takes no file.
    const UniqueFd source(::open(movie.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.isValid())
        return failed("the movie cannot be read", std::error_code(errno, std::generic_category()));
    std::optional<DurableFile> copy = DurableFile::create(album_, kMoviePrefix, DurableFile::Sync::ToDisk, reason);
    // Creating and copying report through the same `reason`, so the missing file is tested first
    // and only then the failed copy.
    if (copy)
        reason = copy->copyFrom(source.get());
    if (!copy)
        return failed("no file in the album", reason);
    if (reason)
        return failed("the copy failed", reason);
    if (std::optional<fs::path> path = publishUnderFreeName(*copy, album_, "Movie", ".m4v", now, reason))
        return path;
    return failed(reason == std::errc::file_exists ? "every name is taken" : "the copy could not be published", reason);
}

void AlbumWriter::removeStaleTemporaries(fs::file_time_type launch) const
{
    int removed = 0;
    for (const std::string_view prefix : {kPhotoPrefix, kMoviePrefix})
        removed += DurableFile::removeStaleTemporaries(album_, prefix, launch);
    if (removed)
        log("Removed " + std::to_string(removed) + " files of writes cut short from the album");
}

}  // namespace platform
