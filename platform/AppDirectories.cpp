/*
 * Works out the application's folders from the environment on each call; it keeps no state and
 * creates no folder.
 */
#include "platform/AppDirectories.h"

#include "platform/Services.h"

#include <cstdlib>

namespace platform {

namespace {

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path xdgOr(const char* variable, const char* fallbackUnderHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the path starts at the root, so ".config" becomes "/.config".
    return std::filesystem::path(home && *home ? home : "/") / fallbackUnderHome;
}

}  // namespace

AppFolders xdgFolders()
{
    AppFolders folders;
    folders.config = xdgOr("XDG_CONFIG_HOME", ".config");
    folders.data = xdgOr("XDG_DATA_HOME", ".local/share");
    // Documents and maps are built on the folders before them, so the order matters: with
    // XDG_DATA_HOME=/srv/data the maps are in /srv/data/fieldcompass/maps.
    folders.documents = folders.data / kApplicationName;
    folders.maps = folders.documents / "maps";
    folders.cache = xdgOr("XDG_CACHE_HOME", ".cache");
    return folders;
}

}  // namespace platform
