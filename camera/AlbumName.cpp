/*
 * Builds candidate names from the time and tries to publish under each in turn, leaving it to the
 * publish call to detect a taken name.
 */
#include "camera/AlbumName.h"

namespace {

// Names tried before the album counts as full.
constexpr int kNameAttempts = 100;

}  // namespace

std::optional<std::filesystem::path> publishInAlbum(platform::DurableFile& file, const std::filesystem::path& album,
                                                    const std::string& kind, const std::string& suffix,
                                                    std::chrono::system_clock::time_point now,
                                                    std::error_code& reason)
{
    // Whole seconds, so two files of one kind within the same second share a base name and need
    // the number.
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        std::string name = kind + "-" + std::to_string(seconds);
        if (attempt > 1)
            name += "-" + std::to_string(attempt);
        // At second 1000 the third attempt for a movie is "Movie-1000-3.m4v".
        const std::filesystem::path path = album / (name + suffix);
        reason = file.publish(path, platform::DurableFile::Publish::OnlyIfFree);
        // Only a taken name leads to another attempt; success or a different error ends the search
        // at once.
        if (reason != std::errc::file_exists)
            return reason ? std::nullopt : std::optional(path);
    }
    return std::nullopt;
}
