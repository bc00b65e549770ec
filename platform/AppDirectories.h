#pragma once

namespace platform {

inline constexpr const char* kApplicationName = "fieldcompass";

struct AppFolders;
// The application's folders after the XDG base-directory rules, read from
// the environment now: config $XDG_CONFIG_HOME (else ~/.config), data
// $XDG_DATA_HOME (else ~/.local/share), documents data/fieldcompass, maps documents/maps, cache
// $XDG_CACHE_HOME (else ~/.cache). An XDG variable counts only when it
// holds an absolute path. The shipped data folder is left empty.
AppFolders xdgFolders();

}  // namespace platform
