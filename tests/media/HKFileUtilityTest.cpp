/*
 * Checks the file-level rules of the library folder: where it lies, which files count as items,
 * how paths are sorted into photos and videos, and what a deletion may touch. The tests build
 * folders with ordinary files, damaged files, links and pipes, then compare the listing or what is
 * left on disk. Listing looks at name and file type, never at content. Links are treated
 * differently by kind: one to a regular file is an item, one to a folder is not entered.
 */
#include "FolderTraps.h"
#include "MediaTestSupport.h"
#include "media/HKFileUtility.h"

#include <gmock/gmock.h>

using namespace mediatest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

class HKFileUtilityTest : public MediaTest {};

TEST_F(HKFileUtilityTest, MissingFolderIsCreatedUnderTheDataHomeAndListsNothing)
{
    // Asking for the path is what creates the folder, so it must not exist before the first call.
    ASSERT_FALSE(fs::exists(expectedLibrary()));
    EXPECT_EQ(HKFileUtility::getLocalLibraryPath(), expectedLibrary().string());
    EXPECT_TRUE(fs::is_directory(expectedLibrary()));

    // The callback runs once even for an empty folder, so a caller waiting for the counts still
    // gets them.
    int calls = 0;
    const auto assets = HKFileUtility::getLocalLibraryAssets([&](uint64_t photos, uint64_t videos) {
        ++calls;
        EXPECT_EQ(photos, 0u);
        EXPECT_EQ(videos, 0u);
    });
    EXPECT_THAT(assets, IsEmpty());
    EXPECT_EQ(calls, 1);
}

TEST_F(HKFileUtilityTest, FolderThatCannotBeCreatedGivesAnEmptyListing)
{
    // A plain file blocks the folder's place. The path is still returned, and the listing comes
    // back empty instead of failing.
    writeBytes(expectedLibrary(), "a file where the folder belongs");
    EXPECT_EQ(HKFileUtility::getLocalLibraryPath(), expectedLibrary().string());
    EXPECT_THAT(HKFileUtility::getLocalLibraryAssets(), IsEmpty());
}

TEST_F(HKFileUtilityTest, ListingFollowsTheNameRulesAtAnyDepth)
{
    const fs::path folder = library();
    struct Entry {
        const char* relative;
        bool listed;
    };
    // An item ends in .jpeg or .m4v, in lower case, and its path relative to the library does not
    // start with "thumb". The last rule drops thumbs/6.jpeg because of its folder, although the
    // file name itself would pass.
    const Entry entries[] = {
        {"1.jpeg", true},
        {"2.m4v", true},
        {"x/3.jpeg", true},
        {"x/y/4.m4v", true},
        {"x/thumb5.jpeg", true},  // only the start of the whole relative path counts
        {"a b/f\u00fc\u00f1f photo.jpeg", true},
        {"thumbnail.jpeg", false},
        {"thumbs/6.jpeg", false},
        {"IMG.JPEG", false},
        {"clip.M4V", false},
        {"1.jpeg.thumb", false},
        {"2.m4v.thumb", false},
        {"notes.txt", false},
        {"clip.mp4", false},
        {".staged-Ab12Cd", false},
    };
    std::vector<std::string> listed;
    for (const Entry& entry : entries) {
        writeBytes(folder / entry.relative, "x");
        if (entry.listed)
            listed.push_back((folder / entry.relative).string());
    }

    uint64_t photos = 0, videos = 0;
    const auto assets = HKFileUtility::getLocalLibraryAssets([&](uint64_t p, uint64_t v) {
        photos = p;
        videos = v;
    });
    // The folder lists in no fixed order, so only the set of paths is compared.
    EXPECT_THAT(assets, UnorderedElementsAreArray(listed));
    // The photos are 1.jpeg, 3.jpeg, thumb5.jpeg and the one with spaces; the videos are 2.m4v and
    // 4.m4v.
    EXPECT_EQ(photos, 4u);
    EXPECT_EQ(videos, 2u);
    // The callback may be left out without changing the list.
    EXPECT_THAT(HKFileUtility::getLocalLibraryAssets(), UnorderedElementsAreArray(listed));
}

// Within regular files the listing goes by name alone: damaged files are
// listed and deleted like good ones.
TEST_F(HKFileUtilityTest, DamagedFilesAreListedByName)
{
    const fs::path folder = library();
    const std::vector<uint8_t> good = makeJpeg(64, 64);
    writeBytes(folder / "empty.jpeg", "");
    writeBytes(folder / "text.jpeg", "not a picture at all");
    // The first half of a valid JPEG: the header is intact, the picture data breaks off.
    writeBytes(folder / "cut.jpeg", std::string(good.begin(), good.begin() + long(good.size() / 2)));
    writeBytes(folder / "broken.m4v", "not a movie");
    const std::vector<std::string> assets = HKFileUtility::getLocalLibraryAssets();
    EXPECT_EQ(assets.size(), 4u);
    for (const std::string& path : assets)
        HKFileUtility::deleteAssetWithPath(path);
    EXPECT_THAT(folderNames(), IsEmpty());
}

TEST_F(HKFileUtilityTest, OnlyRegularFilesAreItemsDirectOrThroughALink)
{
    const fs::path folder = library();
    placeTraps(folder);
    // placeTraps made x.jpeg a folder, so this line has to come after it. The folder is no item in
    // spite of its name, but it is searched like any other.
    writeBytes(folder / "x.jpeg" / "inside.jpeg", "x");
    writeBytes(folder / "real.m4v", "x");
    fs::create_symlink(folder / "real.m4v", folder / "to-real.m4v");
    writeBytes(outside() / "far.jpeg", "x");
    fs::create_symlink(outside() / "far.jpeg", folder / "to-far.jpeg");

    uint64_t photos = 0, videos = 0;
    const auto assets = HKFileUtility::getLocalLibraryAssets([&](uint64_t p, uint64_t v) {
        photos = p;
        videos = v;
    });
    // Of the traps nothing is listed. Links are judged by what they lead to, so the links to
    // real.m4v and far.jpeg count, each under its own path in the library, while those to a pipe,
    // a device or a missing file do not.
    EXPECT_THAT(assets,
                UnorderedElementsAre((folder / "x.jpeg" / "inside.jpeg").string(), (folder / "to-far.jpeg").string(),
                                     (folder / "real.m4v").string(), (folder / "to-real.m4v").string()));
    EXPECT_EQ(photos, 2u);
    EXPECT_EQ(videos, 2u);
}

TEST_F(HKFileUtilityTest, LinksToFoldersOutsideAreNotFollowed)
{
    writeBytes(outside() / "far.jpeg", "x");
    // Unlike the link to a single file in the test before, a link to a folder is not entered, so
    // far.jpeg stays unlisted.
    fs::create_directory_symlink(outside(), fs::path(library()) / "linked");
    EXPECT_THAT(HKFileUtility::getLocalLibraryAssets(), IsEmpty());
}

TEST_F(HKFileUtilityTest, TypeIsACaseSensitiveSuffixTest)
{
    // Only the very end of the path decides: ".jpeg" alone is a photo, a thumbnail is neither kind
    // because it ends in .thumb, and a trailing slash makes "x.m4v/" neither.
    const std::pair<const char*, int32_t> cases[] = {
        {"/l/1.jpeg", 1}, {"/l/1.m4v", 2},  {"/l/1.jpeg.thumb", 0}, {"/l/1.m4v.thumb", 0},
        {"/l/1.JPEG", 0}, {"/l/1.jpg", 0},  {"/l/1.mp4", 0},        {"", 0},
        {".jpeg", 1},     {"/l/x.m4v/", 0},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(HKFileUtility::getTypeWithPath(path), type) << path;
}

TEST_F(HKFileUtilityTest, FiltersKeepOrderAndUnknownCodesGiveTheListUnchanged)
{
    const std::vector<std::string> paths = {"/l/a.jpeg", "/l/b.m4v", "/l/c.txt", "/l/d.jpeg", "/l/e.m4v"};
    EXPECT_THAT(HKFileUtility::getAssetsWithFilter(1, paths), ElementsAre("/l/a.jpeg", "/l/d.jpeg"));
    EXPECT_THAT(HKFileUtility::getAssetsWithFilter(2, paths), ElementsAre("/l/b.m4v", "/l/e.m4v"));
    // Unknown codes keep even /l/c.txt, which neither code 1 nor code 2 lets through.
    for (const int32_t code : {0, 5, -1, 3})
        EXPECT_EQ(HKFileUtility::getAssetsWithFilter(code, paths), paths) << code;
    EXPECT_THAT(HKFileUtility::getAssetsWithFilter(1, {}), IsEmpty());
}

TEST_F(HKFileUtilityTest, ThumbnailPathAppendsTheSuffixAndKeepsNone)
{
    // The suffix goes after the full name; replacing the extension would make 1.jpeg and 1.m4v
    // share a thumbnail.
    EXPECT_EQ(HKFileUtility::getThumbNailForPath("/l/1.5.jpeg"), "/l/1.5.jpeg.thumb");
    EXPECT_EQ(HKFileUtility::getThumbNailForPath(std::nullopt), std::nullopt);
}

TEST_F(HKFileUtilityTest, DeletionRemovesItemAndThumbnailEachOnItsOwn)
{
    const fs::path folder = library();
    const fs::path named = folder / "a b \u00e9t\u00e9.jpeg";
    writeBytes(named, "x");
    writeBytes(named.string() + ".thumb", "t");
    writeBytes(folder / "nothumb.m4v", "x");
    // A thumbnail whose item is already gone; deleting by the item's path must still remove it.
    writeBytes(folder / "gone.jpeg.thumb", "t");

    HKFileUtility::deleteAssetWithPath(named.string());
    HKFileUtility::deleteAssetWithPath((folder / "nothumb.m4v").string());
    HKFileUtility::deleteAssetWithPath((folder / "gone.jpeg").string());
    // Neither item nor thumbnail exists here, and the call must pass quietly.
    HKFileUtility::deleteAssetWithPath((folder / "never.jpeg").string());
    EXPECT_THAT(folderNames(), IsEmpty());
}

TEST_F(HKFileUtilityTest, DeletionNeverReachesOutsideTheLibrary)
{
    const fs::path folder = library();
    writeBytes(outside() / "far.jpeg", "x");
    writeBytes(outside() / "far.jpeg.thumb", "t");
    writeBytes(root_ / "data" / "fieldcompass" / "beside.jpeg", "x");
    fs::create_directory_symlink(outside(), folder / "linked");
    fs::create_symlink(outside() / "far.jpeg", folder / "link.jpeg");
    fs::create_directory(folder / "album.jpeg");

    // Each path fails in its own way: through a linked folder, directly outside, climbing out with
    // "..", a folder named like a photo, the library itself, the parent reached through a link,
    // and a relative path. A check on the path's text alone would let the first one pass, since it
    // begins with the library's path.
    for (const fs::path& path : {folder / "linked" / "far.jpeg", outside() / "far.jpeg", folder / ".." / "beside.jpeg",
                                 folder / "album.jpeg", folder, folder / "linked" / "..", fs::path("far.jpeg")})
        HKFileUtility::deleteAssetWithPath(path.string());
    EXPECT_TRUE(fs::exists(outside() / "far.jpeg"));
    EXPECT_TRUE(fs::exists(outside() / "far.jpeg.thumb"));
    EXPECT_TRUE(fs::exists(root_ / "data" / "fieldcompass" / "beside.jpeg"));
    EXPECT_TRUE(fs::is_directory(folder / "album.jpeg"));

    // A link inside the library is an item of its own: the link goes, not its target.
    HKFileUtility::deleteAssetWithPath((folder / "link.jpeg").string());
    // is_symlink looks at the link itself, whereas exists follows it and would tell about the
    // target.
    EXPECT_FALSE(fs::is_symlink(folder / "link.jpeg"));
    EXPECT_TRUE(fs::exists(outside() / "far.jpeg"));
}

}  // namespace
