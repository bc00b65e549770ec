/*
 * Checks that captures are written into an album folder under names made from their time, and that
 * a failed write gives a full message and leaves nothing behind. The tests pass a fixed time, so
 * the expected names can be spelled out. Results are compared through the returned path, the
 * folder's listing and the files' contents. One test records the syncs to disk to check their
 * order.
 */
#include "platform/AlbumWriter.h"
#include "tests/support/FileText.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using platform::AlbumWriter;
using testsupport::bytesOf;
using testsupport::namesIn;
using testsupport::readText;

namespace {

// Its seconds become part of the file names, as in Photo-1766000000.jpeg.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1766000000));

class AlbumWriterTest : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory folder_{"album-writer-test"};
    // Neither of the two lower folders exists at the start; a test that needs the album beforehand
    // makes it itself.
    fs::path album_ = folder_.path() / "Pictures" / "fieldcompass";
    AlbumWriter writer_{album_};
    std::string error_;
};

// The album is made on first use; a second capture in the same second takes
// the next free name, and the movie's copy leaves the movie where it was.
TEST_F(AlbumWriterTest, EachCaptureGetsAFreeNameOfItsKindInTheAlbum)
{
    std::ofstream(folder_.path() / "movie.mp4", std::ios::binary) << "movie";
    EXPECT_EQ(writer_.writePhoto(bytesOf("one"), kNow, error_), album_ / "Photo-1766000000.jpeg") << error_;
    EXPECT_EQ(writer_.writePhoto(bytesOf("two"), kNow, error_), album_ / "Photo-1766000000-2.jpeg") << error_;
    EXPECT_EQ(writer_.copyMovie(folder_.path() / "movie.mp4", kNow, error_), album_ / "Movie-1766000000.m4v") << error_;

    EXPECT_EQ(namesIn(album_),
              (std::set<std::string>{"Photo-1766000000.jpeg", "Photo-1766000000-2.jpeg", "Movie-1766000000.m4v"}));
    EXPECT_EQ(readText(album_ / "Photo-1766000000.jpeg"), "one");
    EXPECT_EQ(readText(album_ / "Photo-1766000000-2.jpeg"), "two");
    EXPECT_EQ(readText(album_ / "Movie-1766000000.m4v"), "movie");
    EXPECT_EQ(readText(folder_.path() / "movie.mp4"), "movie");
}

TEST_F(AlbumWriterTest, WhatIsWrittenReachesTheDiskBeforeItHasItsName)
{
    // Made in advance, so that creating the album cannot add syncs to the two expected below.
    fs::create_directories(album_);
    testsupport::SyncRecorder recorder;
    ASSERT_TRUE(writer_.writePhoto(bytesOf("photo"), kNow, error_)) << error_;
    const std::vector<testsupport::Sync> syncs = recorder.syncs();
    ASSERT_EQ(syncs.size(), 2u);
    // The file's contents are synced first, then the folder, which by then lists the photo under
    // its final name and no temporary one.
    EXPECT_FALSE(syncs[0].folder);
    EXPECT_TRUE(syncs[1].folder);
    EXPECT_EQ(syncs[1].names, std::set<std::string>{"Photo-1766000000.jpeg"});
}

TEST_F(AlbumWriterTest, FailuresSayWhatCouldNotBeWrittenAndWhy)
{
    fs::create_directories(album_);
    std::ofstream(album_ / "Movie-1766000000.m4v") << "taken";
    // With the plain name above, numbers 2 to 100 fill all hundred names the writer tries, so the
    // last case below runs out of them.
    for (int n = 2; n <= 100; ++n)
        std::ofstream(album_ / ("Movie-1766000000-" + std::to_string(n) + ".m4v")) << "taken";
    std::ofstream(folder_.path() / "plain") << "a file where the album should be";
    std::ofstream(folder_.path() / "movie.mp4") << "movie";

    const struct {
        std::function<bool(std::string&)> write;
        std::string error;
    } cases[] = {
        {[&](std::string& e) {
             // The album's parent is a regular file, so the folder cannot be created.
             return bool(AlbumWriter(folder_.path() / "plain" / "album").writePhoto(bytesOf("p"), kNow, e));
         },
         "The photo could not be written to the album: no album folder: Not a directory"},
        {[&](std::string& e) { return bool(writer_.copyMovie(folder_.path() / "missing.mp4", kNow, e)); },
         "The movie could not be written to the album: the movie cannot be read: No such file or directory"},
        {[&](std::string& e) { return bool(writer_.copyMovie(folder_.path(), kNow, e)); },
         "The movie could not be written to the album: the copy failed: Is a directory"},
        {[&](std::string& e) { return bool(writer_.copyMovie(folder_.path() / "movie.mp4", kNow, e)); },
         "The movie could not be written to the album: every name is taken: File exists"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so that a message left by an earlier one cannot pass.
        std::string error;
        EXPECT_FALSE(c.write(error));
        EXPECT_EQ(error, c.error);
    }
    // Still just the hundred files placed above: the failed copies left no partial or temporary
    // file.
    EXPECT_EQ(namesIn(album_).size(), 100u);
}

}  // namespace
