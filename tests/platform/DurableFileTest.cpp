/*
 * Checks how bytes are staged under a temporary name and then published under the final one, in a
 * real temporary folder. A DurableFile comes from create, holding or copyOf, and publish gives it
 * its final name; one destroyed unpublished takes its temporary with it. A SyncRecorder set up
 * before the staging notes the syncs along with the names the folder held at that moment, which
 * lets the tests prove the order of steps and not just the outcome. The rest covers the errors
 * handed back, the rule for recognising temporary names and the sweep of old ones.
 */
#include "platform/DurableFile.h"
#include "tests/support/FileText.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using platform::DurableFile;
using testsupport::bytesOf;
using testsupport::namesIn;
using testsupport::readText;

namespace {

class DurableFileTest : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory folder_{"durable-test"};
    // Must stay below folder_: members are initialised in the order they are declared, and this
    // one reads folder_.path().
    fs::path root_ = folder_.path();
};

// Synced to the disk: the contents before the rename, the folder after it
// (it then holds the new name and no longer the temporary one). Lazily: no
// wait at all.
TEST_F(DurableFileTest, ContentsAreSyncedBeforeTheRenameAndTheFolderAfterIt)
{
    const fs::path target = root_ / "settings.json";
    // Runs the three steps by hand, so that the cases can vary the sync mode and the publish mode,
    // which writeDurably takes no arguments for. The error code of publish is the result; an empty
    // one means success.
    const auto stageAndPublish = [&](DurableFile::Sync sync, DurableFile::Publish how) {
        std::error_code error;
        std::optional<DurableFile> file = DurableFile::create(root_, ".settings.json.tmp-", sync, error);
        EXPECT_TRUE(file) << error.message();
        EXPECT_FALSE(file->write(bytesOf("new")));
        return file->publish(target, how);
    };
    const struct {
        const char* what;
        std::function<std::error_code()> write;
        bool synced;
    } cases[] = {
        {"writeDurably", [&] { return platform::writeDurably(target, "new", ".settings.json.tmp-"); }, true},
        {"replacing", [&] { return stageAndPublish(DurableFile::Sync::ToDisk, DurableFile::Publish::Replacing); },
         true},
        {"only if free", [&] { return stageAndPublish(DurableFile::Sync::ToDisk, DurableFile::Publish::OnlyIfFree); },
         true},
        {"lazily", [&] { return stageAndPublish(DurableFile::Sync::Lazily, DurableFile::Publish::Replacing); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its file here, and OnlyIfFree would then fail with file_exists.
        // On the first pass there is nothing to remove, which fs::remove does not treat as an
        // error.
        fs::remove(target);
        // A new recorder for each case, so the count of two below covers this write alone.
        testsupport::SyncRecorder recorder;
        ASSERT_FALSE(c.write());
        EXPECT_EQ(readText(target), "new");
        EXPECT_EQ(namesIn(root_), std::set<std::string>{"settings.json"});

        const std::vector<testsupport::Sync> syncs = recorder.syncs();
        if (!c.synced) {
            EXPECT_TRUE(syncs.empty());
            continue;
        }
        ASSERT_EQ(syncs.size(), 2u);
        EXPECT_FALSE(syncs[0].folder);
        // The contents were synced while the file still had its temporary name, so that sync came
        // before the rename.
        EXPECT_TRUE(DurableFile::isTemporaryName(syncs[0].path.filename().string(), ".settings.json.tmp-"))
            << syncs[0].path;
        EXPECT_TRUE(syncs[1].folder);
        EXPECT_EQ(syncs[1].path, root_);
        // These are the names at the time of the folder's sync. Had the folder been synced before
        // the rename, the temporary name would be here in place of settings.json.
        EXPECT_EQ(syncs[1].names, std::set<std::string>{"settings.json"});
    }
}

TEST_F(DurableFileTest, AFileThatIsNotPublishedLeavesNothingAndReplacesNothing)
{
    std::ofstream(root_ / "taken") << "kept";
    std::error_code error;
    {
        std::optional<DurableFile> file = DurableFile::create(root_, ".x-", DurableFile::Sync::ToDisk, error);
        ASSERT_TRUE(file);
        ASSERT_FALSE(file->write(bytesOf("new")));
        // OnlyIfFree refuses a name in use and leaves the file there as it was; the check for
        // "kept" below relies on it.
        EXPECT_EQ(file->publish(root_ / "taken", DurableFile::Publish::OnlyIfFree), std::errc::file_exists);
        // The two are "taken" and the temporary: a refused publish keeps the staged bytes, so they
        // can still go out under another name.
        EXPECT_EQ(namesIn(root_).size(), 2u);
        // The move hands over the temporary. Both objects are destroyed at the end of this block,
        // and neither may remove the published "free" or leave a temporary behind.
        DurableFile moved(std::move(*file));
        EXPECT_FALSE(moved.publish(root_ / "free", DurableFile::Publish::OnlyIfFree));
    }
    EXPECT_EQ(namesIn(root_), (std::set<std::string>{"free", "taken"}));
    EXPECT_EQ(readText(root_ / "taken"), "kept");
    EXPECT_EQ(readText(root_ / "free"), "new");
    {
        // Created but never published: the end of the block must remove the temporary, so the
        // count stays at two.
        std::optional<DurableFile> file = DurableFile::create(root_, ".x-", DurableFile::Sync::ToDisk, error);
        ASSERT_TRUE(file);
    }
    EXPECT_EQ(namesIn(root_).size(), 2u);
}

TEST_F(DurableFileTest, FailuresSayWhy)
{
    std::error_code error;
    EXPECT_FALSE(DurableFile::create(root_ / "missing", ".x-", DurableFile::Sync::ToDisk, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);

    std::ofstream(root_ / "plain") << "a file where a folder should be";
    EXPECT_EQ(platform::writeDurably(root_ / "plain" / "settings.json", "{}", ".s-"), std::errc::not_a_directory);

    std::optional<DurableFile> file = DurableFile::create(root_, ".x-", DurableFile::Sync::ToDisk, error);
    ASSERT_TRUE(file);
    // Opening a folder for reading succeeds; it is reading from it that fails, so the error has to
    // come out of copyFrom.
    const int folder = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(file->copyFrom(folder), std::errc::is_a_directory);
    ::close(folder);
}

TEST_F(DurableFileTest, CopiesAWholeFile)
{
    // 3 << 20 is 3,145,728 bytes, so a copy that stopped after a smaller first chunk would fail
    // the comparison at the end.
    const std::string large(3 << 20, 'v');
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes it
    // before the file is opened for copying.
    std::ofstream(root_ / "source.m4v", std::ios::binary) << large;
    std::error_code error;
    std::optional<DurableFile> file = DurableFile::create(root_, ".x-", DurableFile::Sync::ToDisk, error);
    ASSERT_TRUE(file);
    const int source = ::open((root_ / "source.m4v").c_str(), O_RDONLY);
    EXPECT_FALSE(file->copyFrom(source));
    ::close(source);
    ASSERT_FALSE(file->publish(root_ / "copy.m4v", DurableFile::Publish::OnlyIfFree));
    EXPECT_EQ(readText(root_ / "copy.m4v"), large);
}

// A temporary made whole at once or copied from a file is synced as one
// written piece by piece: a photo or a copied movie survives a power cut
// whole, a thumbnail waits for nothing.
TEST_F(DurableFileTest, StagedContentsAndCopiesAreSyncedBeforeAndAfterTheyArePublished)
{
    std::ofstream(root_ / "movie.mp4", std::ios::binary) << std::string(1 << 16, 'm');
    const auto holding = [&](std::string_view bytes, DurableFile::Sync sync, std::error_code& e) {
        return DurableFile::holding(root_, ".staged-", bytesOf(bytes), sync, e);
    };
    const struct {
        // Serves both as the trace label and as the name the file is published under.
        const char* name;
        std::function<std::optional<DurableFile>(std::error_code&)> stage;
        bool synced;
    } cases[] = {
        {"1.000000.jpeg", [&](std::error_code& e) { return holding("jpeg", DurableFile::Sync::ToDisk, e); }, true},
        {"2.000000.m4v",
         [&](std::error_code& e) { return DurableFile::copyOf(root_, ".staged-", root_ / "movie.mp4", e); }, true},
        {"1.000000.jpeg.thumb", [&](std::error_code& e) { return holding("thumb", DurableFile::Sync::Lazily, e); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SyncRecorder recorder;
        std::error_code error;
        std::optional<DurableFile> staged = c.stage(error);
        ASSERT_TRUE(staged) << error.message();
        ASSERT_FALSE(staged->publish(root_ / c.name, DurableFile::Publish::OnlyIfFree));

        const std::vector<testsupport::Sync> syncs = recorder.syncs();
        if (!c.synced) {
            EXPECT_TRUE(syncs.empty());
            continue;
        }
        ASSERT_EQ(syncs.size(), 2u);
        EXPECT_FALSE(syncs[0].folder);
        EXPECT_EQ(syncs[0].path.parent_path(), root_);
        EXPECT_TRUE(syncs[1].folder);
        EXPECT_EQ(syncs[1].path, root_);
        // Files from earlier cases stay in the folder, so this looks for single names and does not
        // compare the whole set.
        EXPECT_TRUE(syncs[1].names.contains(c.name));
        EXPECT_FALSE(syncs[1].names.contains(syncs[0].path.filename().string()));
    }
    EXPECT_EQ(readText(root_ / "2.000000.m4v"), std::string(1 << 16, 'm'));
    EXPECT_EQ(readText(root_ / "1.000000.jpeg"), "jpeg");
}

TEST_F(DurableFileTest, StagingThatFailsSaysWhyAndLeavesNothing)
{
    std::error_code error;
    EXPECT_FALSE(DurableFile::copyOf(root_, ".staged-", root_ / "missing.mp4", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // The source here is the folder itself: it exists, yet it cannot be copied as a file.
    EXPECT_FALSE(DurableFile::copyOf(root_, ".staged-", root_, error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_FALSE(
        DurableFile::holding(root_ / "missing", ".staged-", bytesOf("jpeg"), DurableFile::Sync::ToDisk, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // Also shows that no failed attempt left a temporary behind.
    EXPECT_TRUE(fs::is_empty(root_));
}

TEST(DurableFileNames, OnlyThePrefixAndSixLettersOrDigitsAreATemporary)
{
    // After the prefix, "a1B2c3" passes. "abc" is too short, "ab.cde" has six characters but one
    // is a dot, and "x.defaults" shows that the prefix must start the name.
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".defaults.json.tmp-a1B2c3", true},      {".defaults.json.backup", false},
        {".defaults.json.tmp-backup.old", false}, {".defaults.json.tmp-abc", false},
        {".defaults.json.tmp-ab.cde", false},     {"x.defaults.json.tmp-a1B2c3", false},
        {".defaults.json.tmp-", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurableFile::isTemporaryName(c.name, ".defaults.json.tmp-"), c.temporary) << c.name;
}

// As mkstemps makes them: the six come between the prefix and the suffix.
TEST(DurableFileNames, WithASuffixTheSixComeBeforeIt)
{
    // Too few and too many both fail: "a1B2" has four characters and "a1B2c3d" seven. "a1-2c3" has
    // six, but the dash is neither letter nor digit.
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"Movie-a1B2c3.m4v", true},   {"Movie-a1B2c3", false},      {"Movie-a1B2c3.mp4", false},
        {"Movie-a1B2.m4v", false},    {"Movie-a1B2c3d.m4v", false}, {"Movie-a1-2c3.m4v", false},
        {"xMovie-a1B2c3.m4v", false}, {"Movie-.m4v", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurableFile::isTemporaryName(c.name, "Movie-", ".m4v"), c.temporary) << c.name;
}

// What a killed writer left: only its own temporaries, and only those
// older than the cut-off, go.
TEST_F(DurableFileTest, StaleTemporariesAreRemovedAndEverythingElseStays)
{
    // The cut-off. put dates a file at launch minus its age, so an age of -1 minute makes it newer
    // than the cut-off.
    const fs::file_time_type launch = fs::file_time_type::clock::now();
    const auto put = [&](const std::string& name, std::chrono::minutes age) {
        std::ofstream(root_ / name) << "bytes";
        fs::last_write_time(root_ / name, launch - age);
    };
    put(".staged-a1B2c3", std::chrono::minutes(60));
    put(".staged-zzzzzz", std::chrono::minutes(1));
    put(".staged-Under1", std::chrono::minutes(-1));  // a write under way
    put(".staged-abc", std::chrono::minutes(60));
    put(".staged-a1B2c3.jpeg", std::chrono::minutes(60));
    put("x.staged-a1B2c3", std::chrono::minutes(60));
    put(".Photo-a1B2c3", std::chrono::minutes(60));
    // "Folder" and "Linked" are six letters each, so these two match by name and stay because they
    // are not regular files. The link's target is an hour old, so its age would not spare it.
    fs::create_directory(root_ / ".staged-Folder");
    fs::create_symlink(root_ / ".staged-abc", root_ / ".staged-Linked");
    fs::create_directory(root_ / "below");
    put("below/.staged-a1B2c3", std::chrono::minutes(60));

    // The two are .staged-a1B2c3 and .staged-zzzzzz. The file of the same name in "below" stays,
    // as the sweep does not go into subfolders.
    EXPECT_EQ(DurableFile::removeStaleTemporaries(root_, ".staged-", launch), 2);
    EXPECT_EQ(namesIn(root_),
              (std::set<std::string>{".Photo-a1B2c3", ".staged-Folder", ".staged-Linked", ".staged-Under1",
                                     ".staged-a1B2c3.jpeg", ".staged-abc", "below", "x.staged-a1B2c3"}));
    // A folder that does not exist counts as nothing removed, not as a failure.
    EXPECT_EQ(DurableFile::removeStaleTemporaries(root_ / "missing", ".staged-", launch), 0);
}

}  // namespace
