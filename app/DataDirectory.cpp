#include "app/DataDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <system_error>

namespace {

std::optional<std::filesystem::path> environmentPath(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value || !*value)
        return std::nullopt;
    return std::filesystem::path(value);
}

std::filesystem::path program()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

// The build tree is the one that built this program: an installed copy
// lives elsewhere and must not reach back into a source tree.
bool runsFromBuildTree()
{
    const auto running = program();
    const auto build = std::filesystem::path(FIELDCOMPASS_BUILD_DIR);
    const auto [end, unused] = std::mismatch(build.begin(), build.end(), running.begin(), running.end());
    return !running.empty() && end == build.end();
}

}  // namespace

std::vector<std::filesystem::path> dataDirectoryCandidates(const std::optional<std::string>& option)
{
    std::vector<std::filesystem::path> candidates;
    if (option)
        candidates.emplace_back(*option);
    if (auto fromEnvironment = environmentPath("FIELDCOMPASS_DATA_DIR"))
        candidates.push_back(*fromEnvironment);
    if (runsFromBuildTree())
        candidates.emplace_back(FIELDCOMPASS_SOURCE_DATA_DIR);
    // Installed: bin/fieldcompass beside share/fieldcompass, wherever the prefix.
    if (const auto running = program(); !running.empty())
        candidates.push_back(running.parent_path().parent_path() / "share" / "fieldcompass");
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    std::istringstream dirs(xdg && *xdg ? xdg : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && dir.front() == '/')
            candidates.push_back(std::filesystem::path(dir) / "fieldcompass");
    return candidates;
}

std::optional<std::filesystem::path> findDataDirectory(const std::vector<std::filesystem::path>& candidates)
{
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate / "magnetic" / "WMM2025.COF", error))
            return candidate;
    }
    return std::nullopt;
}
