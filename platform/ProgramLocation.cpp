/*
 * Reads the running program's path from /proc/self/exe and compares it with the build directory.
 */
#include "platform/ProgramLocation.h"

#include <algorithm>
#include <system_error>

namespace platform {

std::filesystem::path programFile()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

bool runsFromBuildTree()
{
    const auto running = programFile();
    const auto build = std::filesystem::path(FIELDCOMPASS_BUILD_DIR);
    // Compares whole path components: /src/build matches /src/build/app but not /src/build2/app.
    const auto [end, unused] = std::mismatch(build.begin(), build.end(), running.begin(), running.end());
    return !running.empty() && end == build.end();
}

}  // namespace platform
