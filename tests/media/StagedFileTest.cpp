/*
 * Checks how StagedFile brings a file into a folder: write or copyOf first puts the contents under
 * a passing name, then publishNew gives them the final one. A SyncRecorder notes which syncs
 * happen on the way and what the folder held at the time, which shows their order. Failures must
 * report their cause through the error code and leave nothing in the folder.
 */
#include "media/StagedFile.h"

#include "MediaTestSupport.h"
#include "tests/support/SyncRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mediatest;

namespace {

class StagedFileTest : public ::testing::Test {
protected:
    // Must stay above root_, which is initialised from it.
    testsupport::TemporaryDirectory folder_{"staged-test"};
    std::string root_ = folder_.path().string();
};

// A photo or a copied movie survives a power cut whole: its contents reach
// the disk before it is published and its folder, holding it under its
// final name, after. A thumbnail waits for neither.
TEST_F(StagedFileTest, WhatIsFlushedToDiskIsSyncedBeforeAndAfterItIsPublished)
{
    writeBytes(root_ + "/movie.mp4", std::string(1 << 16, 'm'));
    const std::vector<uint8_t> photo = makeJpeg(8, 8);
    // Staging is held as a function and not run here, so that it happens inside the loop, once
    // that case's recorder exists.
    const struct {
        const char* name;
        std::function<std::optional<StagedFile>(std::error_code&)> stage;
        bool synced;
    } cases[] = {
        {"1.000000.jpeg",
         [&](std::error_code& e) { return StagedFile::write(root_, photo, StagedFile::Flush::ToDisk, e); }, true},
        {"2.000000.m4v", [&](std::error_code& e) { return StagedFile::copyOf(root_, root_ + "/movie.mp4", e); }, true},
        {"1.000000.jpeg.thumb",
         [&](std::error_code& e) { return StagedFile::write(root_, photo, StagedFile::Flush::Lazily, e); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before staging, to catch the sync of the contents as well as that of the folder,
        // and anew for each case so that the counts do not mix.
        testsupport::SyncRecorder recorder;
        std::error_code error;
        std::optional<StagedFile> staged = c.stage(error);
        ASSERT_TRUE(staged) << error.message();
        // publishNew gives a value that tests false on success.
        ASSERT_FALSE(staged->publishNew(root_ + "/" + c.name));

        const std::vector<testsupport::Sync> syncs = recorder.syncs();
        if (!c.synced) {
            EXPECT_TRUE(syncs.empty());
            continue;
        }
        ASSERT_EQ(syncs.size(), 2u);
        EXPECT_FALSE(syncs[0].folder);
        // The first sync is of the staged file, which already lies directly in the destination
        // folder.
        EXPECT_EQ(syncs[0].path.parent_path(), folder_.path());
        EXPECT_TRUE(syncs[1].folder);
        EXPECT_EQ(syncs[1].path, folder_.path());
        // The folder sync must see the final name and no longer the staged one. Had it come before
        // publishing, the two would be the other way round.
        EXPECT_TRUE(syncs[1].names.contains(c.name));
        EXPECT_FALSE(syncs[1].names.contains(syncs[0].path.filename().string()));
    }
    EXPECT_EQ(readBytes(root_ + "/2.000000.m4v").size(), size_t(1) << 16);
}

TEST_F(StagedFileTest, FailuresSayWhy)
{
    // One error object serves all three calls, so each check has to come right after its call.
    std::error_code error;
    EXPECT_FALSE(StagedFile::copyOf(root_, root_ + "/missing.mp4", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(StagedFile::copyOf(root_, root_, error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    // The missing destination folder is reported, not created; the final check that root_ is empty
    // covers this too.
    EXPECT_FALSE(StagedFile::write(root_ + "/missing", makeJpeg(8, 8), StagedFile::Flush::ToDisk, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(fs::is_empty(folder_.path()));
}

}  // namespace
