/*
 * Checks that the in-memory asset list and its photo and video counts stay in step with the
 * library folder. Tests put small files on disk, fill the cache from them, then add, store, delete
 * or refresh and read back paths, counts and filter. GoogleTest builds a new fixture for each
 * test, so the cache starts empty and fillFromLibrary has to run before the folder's files show up
 * in it. Paths under "/l/" have no file behind them, since adding to the list and counting go by
 * name.
 */
#include "MediaTestSupport.h"
#include "media/ALAssetsLibrary.h"
#include "media/AssetCache.h"

#include <gmock/gmock.h>

using namespace mediatest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

class AssetCacheTest : public MediaTest {
protected:
    // Puts an item and its thumbnail into the library; returns its path.
    std::string putItem(const std::string& name)
    {
        const fs::path path = fs::path(library()) / name;
        writeBytes(path, "item");
        writeBytes(path.string() + ".thumb", "thumbnail");
        return path.string();
    }

    // Filter code 1 counts photos, 2 counts videos and 0 counts both. The total is passed
    // separately because it leaves out listed paths of neither kind and so can be smaller than the
    // list.
    void expectCounts(uint64_t photos, uint64_t videos, uint64_t all)
    {
        EXPECT_EQ(cache_.assetsCountWithFilter(1), photos);
        EXPECT_EQ(cache_.assetsCountWithFilter(2), videos);
        EXPECT_EQ(cache_.assetsCountWithFilter(0), all);
    }

    AssetCache cache_;
};

TEST_F(AssetCacheTest, LaunchCountsTheLibrary)
{
    // Three photos, two videos and a text file give counts of 3, 2 and 5: 6.txt is on disk but
    // never enters the list.
    for (const char* name : {"1.jpeg", "2.jpeg", "3.jpeg", "4.m4v", "5.m4v", "6.txt"})
        putItem(name);
    // A filter set before the fill does not survive it; the last check of this test finds 0 again.
    cache_.setActiveAssetWithFilter(2);
    cache_.fillFromLibrary();

    EXPECT_EQ(cache_.allAssetPathsCache().size(), 5u);
    EXPECT_EQ(cache_.allAssetPathsCache(), HKFileUtility::getLocalLibraryAssets());
    expectCounts(3, 2, 5);
    // Codes other than 1 and 2 count everything, so an unknown code gives the total of 5 and not
    // zero.
    for (const int32_t other : {7, -1, 3})
        EXPECT_EQ(cache_.assetsCountWithFilter(other), 5u) << other;
    EXPECT_EQ(cache_.assetFilter(), 0);
}

TEST_F(AssetCacheTest, EmptyCacheHasNoLastPathAndNoThumbnail)
{
    cache_.fillFromLibrary();
    EXPECT_EQ(cache_.lastAssetPath(), std::nullopt);
    EXPECT_EQ(HKFileUtility::getThumbNailForPath(cache_.lastAssetPath()), std::nullopt);
    expectCounts(0, 0, 0);
}

// The folder lists in no order of its own; the newest comes from the names.
TEST_F(AssetCacheTest, TheNewestCaptureIsTheLatestStoringTimeInTheNames)
{
    struct Case {
        std::vector<std::string> listed;
        std::optional<std::string> newest;
    };
    // A storing time counts only as seconds, a dot and six digits. That is why 1.000000.m4v beats
    // 1700000000.5.jpeg and 1700000000.jpeg, whose numbers are far larger. When two entries tie,
    // with equal times or with none, the later listed wins.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"1700000002.000000.jpeg", "1700000001.999999.m4v", "1700000000.000000.jpeg"}, "1700000002.000000.jpeg"},
        // More digits of seconds is later, not earlier as the text sorts.
        {{"999999999.000000.jpeg", "1000000000.000000.jpeg", "998.000000.m4v"}, "1000000000.000000.jpeg"},
        {{"1700000000.000010.jpeg", "1700000000.000009.m4v"}, "1700000000.000010.jpeg"},
        // Names that carry no storing time count as oldest.
        {{"x/IMG.jpeg", "1.000000.m4v", "1700000000.5.jpeg", "1700000000.jpeg"}, "1.000000.m4v"},
        {{"IMG.jpeg", "caf\xe9.jpeg"}, "caf\xe9.jpeg"},
        // Equal times, as in two folders: the later listed.
        {{"a/1700000000.000000.jpeg", "b/1700000000.000000.jpeg"}, "b/1700000000.000000.jpeg"},
    };
    for (const Case& c : cases) {
        // A cache of its own for each case keeps the paths of earlier cases from being picked as
        // newest.
        AssetCache cache;
        for (const std::string& name : c.listed)
            cache.addPathToAssetPaths(library() + "/" + name);
        const auto newest = cache.newestAssetPath();
        EXPECT_EQ(newest, c.newest ? std::optional(library() + "/" + *c.newest) : std::nullopt)
            << testing::PrintToString(c.listed);
    }
}

TEST_F(AssetCacheTest, AddedPathsGoLastAndCountByKind)
{
    cache_.fillFromLibrary();
    cache_.addPathToAssetPaths("/l/1.jpeg");
    cache_.addPathToAssetPaths("/l/2.m4v");
    EXPECT_EQ(cache_.lastAssetPath(), "/l/2.m4v");
    // The text file goes on the list and becomes the last path but raises neither count, so the
    // total stays 2 with three entries listed.
    cache_.addPathToAssetPaths("/l/3.txt");
    EXPECT_EQ(cache_.lastAssetPath(), "/l/3.txt");
    EXPECT_THAT(cache_.allAssetPathsCache(), ElementsAre("/l/1.jpeg", "/l/2.m4v", "/l/3.txt"));
    expectCounts(1, 1, 2);
}

// An entry of the list itself, added again, is read before the list grows.
TEST_F(AssetCacheTest, AnEntryOfTheListCanBeAddedAgain)
{
    cache_.fillFromLibrary();
    // A name this long keeps its characters on the heap. If the list moved its entries before
    // reading the argument, the reference passed in the next call would point at freed memory,
    // which a short name held inside the string object might hide.
    cache_.addPathToAssetPaths("/l/a-name-too-long-for-any-small-string-buffer-1.jpeg");
    cache_.addPathToAssetPaths(cache_.allAssetPathsCache()[0]);
    EXPECT_EQ(cache_.lastAssetPath(), "/l/a-name-too-long-for-any-small-string-buffer-1.jpeg");
    expectCounts(2, 0, 2);
}

TEST_F(AssetCacheTest, StoredCaptureBecomesTheLastEntry)
{
    const std::string first = putItem("1.jpeg");
    cache_.fillFromLibrary();
    // The clock is set in microseconds: 1700000000000000 becomes the name 1700000000.000000.jpeg.
    fixClock(1700000000000000);
    // The cache was filled before this store, so the new entry can only come from the store itself
    // adding its path.
    ALAssetsLibrary(cache_).saveLocalRepositoryImageData(makeJpeg(20, 10), 0, {});
    const std::string stored = library() + "/1700000000.000000.jpeg";
    EXPECT_THAT(cache_.allAssetPathsCache(), ElementsAre(first, stored));
    EXPECT_EQ(cache_.lastAssetPath(), stored);
    // getThumbNailForPath only builds a name, so the file is looked up to show that the store
    // wrote a thumbnail too.
    EXPECT_TRUE(fs::exists(*HKFileUtility::getThumbNailForPath(cache_.lastAssetPath())));
    expectCounts(2, 0, 2);
}

TEST_F(AssetCacheTest, DeletingAPathListedTwiceRemovesBothButCountsOnce)
{
    const std::string photo = putItem("1.jpeg");
    const std::string video = putItem("2.m4v");
    cache_.fillFromLibrary();
    cache_.addPathToAssetPaths(photo);
    expectCounts(2, 1, 3);

    // Index 2 is the entry added by hand, whatever order the folder listed the first two in.
    // Deleting it takes out both entries of the photo, while the photo count drops by one, from 2
    // to 1, and the total from 3 to 2.
    cache_.deleteAssetAtIndex(2);
    EXPECT_THAT(cache_.allAssetPathsCache(), ElementsAre(video));
    expectCounts(1, 1, 2);
    EXPECT_FALSE(fs::exists(photo));
    EXPECT_FALSE(fs::exists(photo + ".thumb"));
    EXPECT_TRUE(fs::exists(video));
}

TEST_F(AssetCacheTest, DeletingPastTheEndDoesNothing)
{
    const std::string photo = putItem("1.jpeg");
    cache_.fillFromLibrary();
    // With one entry, index 1 is the first past the end. UINT64_MAX would wrap to 0 in a bounds
    // check that adds one to the index.
    for (const uint64_t index : {uint64_t(1), uint64_t(100), UINT64_MAX})
        cache_.deleteAssetAtIndex(index);
    EXPECT_THAT(cache_.allAssetPathsCache(), ElementsAre(photo));
    expectCounts(1, 0, 1);
    EXPECT_TRUE(fs::exists(photo));
}

TEST_F(AssetCacheTest, DeletingAPathOfNeitherKindChangesNoCount)
{
    cache_.fillFromLibrary();
    cache_.addPathToAssetPaths("/l/3.txt");
    cache_.addPathToAssetPaths("/l/4.jpeg");
    // No file exists at this path, yet the entry still leaves the list.
    cache_.deleteAssetAtIndex(0);
    EXPECT_THAT(cache_.allAssetPathsCache(), ElementsAre("/l/4.jpeg"));
    expectCounts(1, 0, 1);
}

TEST_F(AssetCacheTest, RefreshRereadsTheFolderAndSetsTheFilter)
{
    const std::string first = putItem("1.jpeg");
    cache_.fillFromLibrary();
    // This path lies outside the folder and the video below arrives after the fill, so a correct
    // refresh must drop the one and find the other.
    cache_.addPathToAssetPaths("/elsewhere/9.jpeg");
    const std::string video = putItem("2.m4v");

    // The filter is stored but does not narrow the list: with the video filter set, the photo is
    // still listed and counted.
    cache_.refreshAssetsCacheForFilter(2);
    EXPECT_THAT(cache_.allAssetPathsCache(), UnorderedElementsAre(first, video));
    expectCounts(1, 1, 2);
    EXPECT_EQ(cache_.assetFilter(), 2);

    // Synchronizing rereads with the filter kept, unlike fillFromLibrary, which sets it back to 0.
    cache_.synchronizeAssets();
    EXPECT_EQ(cache_.assetFilter(), 2);
    EXPECT_EQ(cache_.allAssetPathsCache().size(), 2u);
}

}  // namespace
