#pragma once

#include "platform/DurableFile.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// Publishes a finished file in the photo album under a name of its own,
// "<kind>-<seconds since 1970><suffix>" with "-2", "-3" … added while the
// name is taken, so nothing there is replaced. The path, or none with
// `reason` (std::errc::file_exists when every name tried is taken).
std::optional<std::filesystem::path> publishInAlbum(platform::DurableFile& file, const std::filesystem::path& album,
                                                    const std::string& kind, const std::string& suffix,
                                                    std::chrono::system_clock::time_point now,
                                                    std::error_code& reason);
