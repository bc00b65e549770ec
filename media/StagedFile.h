#pragma once

#include "platform/DurableFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>

// A file written completely under a temporary name in its destination folder
// and only then renamed into place, so that no reader ever sees it half
// written. The temporary name is hidden and has no media suffix, so listings
// skip it; it is removed again unless the file was published.
class StagedFile {
public:
    // Whether the contents and then the folder reach the disk before and
    // after the file is published, so that it survives a power cut whole;
    // what can do without (a thumbnail) skips the waits.
    enum class Flush { ToDisk, Lazily };

    static std::optional<StagedFile> write(const std::string& folder, std::span<const uint8_t> bytes,
                                           Flush flush, std::error_code& error);
    // Always flushed to the disk.
    static std::optional<StagedFile> copyOf(const std::string& folder, const std::string& source,
                                            std::error_code& error);

    StagedFile(StagedFile&& other) noexcept = default;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;

    // Moves the file to `path` unless something is there already (then
    // std::errc::file_exists, and the file stays staged).
    std::error_code publishNew(const std::string& path);
    // Moves the file to `path`, replacing what is there.
    std::error_code publishReplacing(const std::string& path);

private:
    explicit StagedFile(platform::DurableFile file) : file_(std::move(file)) {}

    platform::DurableFile file_;
};
