/*
 * Lists the folders that may hold the data files, then picks the first one that does. Building the
 * list never looks for the model, so the order in which folders are added alone decides which wins
 * when several hold it.
 */
#include "app/DataDirectory.h"

#include "platform/ProgramLocation.h"

#include <cstdlib>
#include <sstream>
#include <system_error>

namespace {

std::optional<std::filesystem::path> environmentPath(const char* variable)
{
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as unset; an empty path would make the lookup relative to
    // the working directory.
    if (!value || !*value)
        return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::vector<std::filesystem::path> dataDirectoryCandidates(const std::optional<std::string>& option)
{
    std::vector<std::filesystem::path> candidates;
    if (option)
        candidates.emplace_back(*option);
    if (auto fromEnvironment = environmentPath("FIELDCOMPASS_DATA_DIR"))
        candidates.push_back(*fromEnvironment);
    if (platform::runsFromBuildTree())
        candidates.emplace_back(FIELDCOMPASS_SOURCE_DATA_DIR);
    // Installed: bin/fieldcompass beside share/fieldcompass, wherever the prefix.
    if (const auto running = platform::programFile(); !running.empty())
        candidates.push_back(running.parent_path().parent_path() / "share" / "fieldcompass");
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    std::istringstream dirs(xdg && *xdg ? xdg : "/usr/local/share:/usr/share");
    // Empty and relative entries are dropped: "/opt/share::data" adds only
    // /opt/share/fieldcompass.
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && dir.front() == '/')
            candidates.push_back(std::filesystem::path(dir) / "fieldcompass");
    return candidates;
}

std::optional<std::filesystem::path> findDataDirectory(const std::vector<std::filesystem::path>& candidates)
{
    for (const auto& candidate : candidates) {
        // With an error code the check does not throw on an unreadable folder; it counts as no
        // match and the search goes on.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate / "magnetic" / "WMM2025.COF", error))
            return candidate;
    }
    return std::nullopt;
}
