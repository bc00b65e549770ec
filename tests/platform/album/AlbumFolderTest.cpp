/*
 * Checks how the album folder is derived from the answer of a lookup program, played by small
 * shell scripts in a temporary directory. A usable answer gets the application's name appended;
 * anything else leads to Pictures under the home folder.
 */
#include "platform/album/AlbumFolder.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::AlbumFolder;

// A stand-in for xdg-user-dir: a shell script with the given body.
std::string fakeProgram(const std::filesystem::path& folder, const std::string& name, const std::string& body)
{
    const auto path = folder / name;
    // The temporary stream closes at the end of this statement, which matters because Linux
    // refuses to execute a file still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

TEST(AlbumFolder, IsTheApplicationsFolderInThePicturesFolder)
{
    testsupport::TemporaryDirectory folder;
    const std::filesystem::path home = "/home/walker";
    // The script exits with 3 unless asked for PICTURES, so success also proves the argument.
    const AlbumFolder::Lookup lookup{
        fakeProgram(folder.path(), "answers", "[ \"$1\" = PICTURES ] || exit 3\necho /home/walker/Bilder"),
        std::chrono::seconds(10)};
    EXPECT_EQ(AlbumFolder::find("fieldcompass", home, lookup), "/home/walker/Bilder/fieldcompass");
}

TEST(AlbumFolder, FallsBackToPicturesInHome)
{
    testsupport::TemporaryDirectory folder;
    const std::filesystem::path home = "/home/walker";
    // The failing script prints a path before it exits with 1, so the exit status must outweigh
    // the output.
    const struct {
        const char* name;
        std::string program;
    } cases[] = {
        {"no Pictures folder set: the home folder", fakeProgram(folder.path(), "home", "echo /home/walker")},
        {"a relative answer", fakeProgram(folder.path(), "relative", "echo Pictures")},
        {"nothing printed", fakeProgram(folder.path(), "silent", "exit 0")},
        {"a failure", fakeProgram(folder.path(), "fails", "echo /elsewhere; exit 1")},
        {"an endless answer", fakeProgram(folder.path(), "endless", "while :; do echo /x/x/x/x/x/x/x; done")},
        {"no answer in time", fakeProgram(folder.path(), "hangs", "exec sleep 30")},
        {"no such program", (folder.path() / "missing").string()},
        {"not on the path", "fieldcompass-no-such-program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The short limit ends the script that sleeps for 30 seconds.
        EXPECT_EQ(AlbumFolder::find("fieldcompass", home, {c.program, std::chrono::milliseconds(300)}),
                  "/home/walker/Pictures/fieldcompass");
    }
}

}  // namespace
