/*
 * Saves JPEG bytes in the album in steps that each end the call on failure: make the folder,
 * create a temporary file inside it, write, then publish under a free name.
 */
#include "ui/camera/AlbumPhoto.h"

#include "camera/AlbumName.h"

#include <system_error>

namespace fs = std::filesystem;

std::optional<fs::path> AlbumPhoto::writeIn(std::span<const uint8_t> jpeg, const fs::path& album,
                                            std::chrono::system_clock::time_point now, std::string& error)
{
    // Returning nullopt from here lets a failing step fill in the error and leave in one
    // statement.
    const auto failed = [&error](const std::string& what, const std::error_code& reason) {
        error = "The photo could not be written to the album: " + what + ": " + reason.message();
        return std::nullopt;
    };
    std::error_code reason;
    fs::create_directories(album, reason);
    if (reason)
        return failed("no album folder", reason);
    // Created in the album itself, with a hidden dot name until it is published.
    std::optional<platform::DurableFile> file =
        platform::DurableFile::create(album, ".Photo-", platform::DurableFile::Sync::ToDisk, reason);
    if (!file)
        return failed("no file in the album", reason);
    if ((reason = file->write(jpeg)))
        return failed("the write failed", reason);
    if (std::optional<fs::path> path = publishInAlbum(*file, album, "Photo", ".jpeg", now, reason))
        return path;
    // file_exists here means that the search for a free name gave up, not that a photo was
    // replaced.
    return failed(reason == std::errc::file_exists ? "every name is taken" : "the photo could not be published", reason);
}
