/*
 * Asks an external program for the Pictures folder, takes its first line only if that passes the
 * checks, and otherwise falls back to Pictures under the home; the application's name is appended
 * either way.
 */
#include "platform/album/AlbumFolder.h"

#include "platform/ProgramOutput.h"

namespace platform {

std::optional<std::filesystem::path> AlbumFolder::picturesFolder(const std::filesystem::path& home,
                                                                 const Lookup& lookup)
{
    auto text = programOutput({lookup.program, "PICTURES"}, lookup.timeout);
    if (!text)
        return std::nullopt;
    const std::string line = text->substr(0, text->find('\n'));
    const std::filesystem::path folder = std::filesystem::path(line).lexically_normal();
    // A trailing slash makes a different path even once normalised, so for a home of /home/user
    // the answers /home/user and /home/user/ are both turned down.
    if (line.empty() || !folder.is_absolute() || folder == home.lexically_normal() ||
        folder == (home / "").lexically_normal())
        return std::nullopt;
    return folder;
}

std::filesystem::path AlbumFolder::find(const std::string& application, const std::filesystem::path& home,
                                        const Lookup& lookup)
{
    return picturesFolder(home, lookup).value_or(home / "Pictures") / application;
}

std::filesystem::path AlbumFolder::find(const std::string& application, const std::filesystem::path& home)
{
    return find(application, home, Lookup{});
}

}  // namespace platform
