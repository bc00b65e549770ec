/*
 * Copies a movie into the album in stages: make the folder, open the source, fill a new file
 * there, then publish it under a free name. The first stage that fails ends the copy with its own
 * message.
 */
#include "camera/AlbumMovie.h"

#include "camera/AlbumName.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Closes the descriptor on every return path. A copy of this struct would close the same
// descriptor twice, so keep it in one place.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

std::optional<fs::path> AlbumMovie::copyIn(const fs::path& movie, const fs::path& album,
                                           std::chrono::system_clock::time_point now, std::string& error)
{
    // Returns nullopt so that each failing stage can set the message and leave in one statement.
    const auto failed = [&error](const std::string& what, const std::error_code& reason) {
        error = "The movie could not be written to the album: " + what + ": " + reason.message();
        return std::nullopt;
    };
    std::error_code reason;
    fs::create_directories(album, reason);
    if (reason)
        return failed("no album folder", reason);
    const Descriptor source{::open(movie.c_str(), O_RDONLY | O_CLOEXEC)};
    if (source.fd < 0)
        return failed("the movie cannot be read", std::error_code(errno, std::generic_category()));
    std::optional<platform::DurableFile> copy =
        platform::DurableFile::create(album, ".Movie-", platform::DurableFile::Sync::ToDisk, reason);
    if (!copy)
        return failed("no file in the album", reason);
    if ((reason = copy->copyFrom(source.fd)))
        return failed("the copy failed", reason);
    if (std::optional<fs::path> path = publishInAlbum(*copy, album, "Movie", ".m4v", now, reason))
        return path;
    // file_exists comes back only after the last numbered name was also taken; other reasons stop
    // the search early.
    return failed(reason == std::errc::file_exists ? "every name is taken" : "the copy could not be published", reason);
}
