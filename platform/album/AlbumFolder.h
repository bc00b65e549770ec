#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Where the system's photo album lives: the user's Pictures folder as
// `xdg-user-dir PICTURES` names it, else ~/Pictures, and in it a folder
// named after the application.
class AlbumFolder {
public:
    struct Lookup {
        std::string program = "xdg-user-dir";  // found on PATH unless it holds a slash
        std::chrono::milliseconds timeout{2000};
    };

    // The album folder for `application` under `home`; not created.
    static std::filesystem::path find(const std::string& application, const std::filesystem::path& home,
                                      const Lookup& lookup);
    static std::filesystem::path find(const std::string& application, const std::filesystem::path& home);

    // What the program printed for PICTURES: an absolute path on its first
    // line, at most 4 KiB, within the timeout. None when it did not run,
    // failed, printed nothing usable or named the home folder itself (its
    // answer when no Pictures folder is set).
    static std::optional<std::filesystem::path> picturesFolder(const std::filesystem::path& home, const Lookup& lookup);
};

}  // namespace platform
