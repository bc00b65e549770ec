#include "ui/camera/AlbumPhoto.h"

#include "platform/DurableFile.h"

#include <system_error>

namespace {

namespace fs = std::filesystem;

// Names tried before the album counts as full.
constexpr int kNameAttempts = 100;

std::string nameFor(int64_t seconds, int attempt)
{
    std::string name = "Photo-" + std::to_string(seconds);
    if (attempt > 1)
        name += "-" + std::to_string(attempt);
    return name + ".jpeg";
}

}  // namespace

std::optional<fs::path> AlbumPhoto::writeIn(std::span<const uint8_t> jpeg, const fs::path& album,
                                            std::chrono::system_clock::time_point now, std::string& error)
{
    const auto failed = [&error](const std::string& what, const std::error_code& reason) {
        error = "The photo could not be written to the album: " + what + ": " + reason.message();
        return std::nullopt;
    };
    std::error_code reason;
    fs::create_directories(album, reason);
    if (reason)
        return failed("no album folder", reason);
    std::optional<platform::DurableFile> file =
        platform::DurableFile::create(album, ".Photo-", platform::DurableFile::Sync::ToDisk, reason);
    if (!file)
        return failed("no file in the album", reason);
    if ((reason = file->write(jpeg)))
        return failed("the write failed", reason);
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        reason = file->publish(album / nameFor(seconds, attempt), platform::DurableFile::Publish::OnlyIfFree);
        if (!reason)
            return album / nameFor(seconds, attempt);
        if (reason != std::errc::file_exists)
            return failed("the photo could not be published", reason);
    }
    return failed("every name is taken", reason);
}
