#pragma once

#include <filesystem>

namespace platform {

// The running program's file, after links; empty when the system does not say.
std::filesystem::path programFile();

// Whether the program is one the build tree that compiled this library
// built: an installed copy lives elsewhere and must not reach back into a
// build or source tree.
bool runsFromBuildTree();

}  // namespace platform
