#pragma once

#include <filesystem>

namespace platform {

// The application's folders, after the XDG base-directory rules. Tests point
// HOME or the XDG variables at temporary folders; nothing is cached.

// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path configHome();
// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path dataHome();
// The application's own folder under dataHome(): its documents folder.
std::filesystem::path documentsDirectory();

inline constexpr const char* kApplicationName = "fieldcompass";

struct AppFolders;
// The folders above, read from the environment now.
AppFolders xdgFolders();

}  // namespace platform
