#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The folders that may hold the shipped data files, in the order they are
// tried: `option` (--data-dir), $FIELDCOMPASS_DATA_DIR, the source tree's
// data/ while the program runs from its build tree, share/fieldcompass
// beside the program's bin/ folder, then fieldcompass/ in each of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share).
std::vector<std::filesystem::path> dataDirectoryCandidates(const std::optional<std::string>& option);

// The first candidate that holds the magnetic model; none when no folder does.
std::optional<std::filesystem::path> findDataDirectory(const std::vector<std::filesystem::path>& candidates);
