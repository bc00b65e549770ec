/*
 * Checks how ALAssetsLibrary stores photos and movies, on real files with a screen and a clock
 * that the tests can set. A photo is decoded, scaled where the screen calls for it and coded
 * again; a movie is copied byte for byte. The item gets a time-stamped name and, where a picture
 * can be made, a .thumb file beside it. The outcome comes through a completion that runs before
 * the store returns: a success is listed in the AssetCache, while a failure gives a MediaError and
 * adds nothing to the list.
 */
#include "ExifTags.h"
#include "MediaTestSupport.h"
#include "WithoutPlugins.h"
#include "media/ALAssetsLibrary.h"
#include "media/AssetCache.h"
#include "media/ExifWriter.h"
#include "media/FfmpegBackend.h"
#include "platform/DurableFile.h"
#include "platform/Plugins.h"
#include "tests/support/FullDisk.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PermissionsBind.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <clocale>
#include <regex>

using namespace mediatest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::onFullDisk;

namespace {

class ALAssetsLibraryTest : public MediaTest {
protected:
    // Stores and returns what reached the completion, checking it came once
    // and before the store returned.
    std::optional<MediaError> storePhoto(const std::vector<uint8_t>& data)
    {
        // An empty result means success, but it is also what stands here if the completion never
        // runs; the count tells the two apart. The lambda holds references to these locals, so the
        // completion must not come after the return.
        int calls = 0;
        std::optional<MediaError> received;
        ALAssetsLibrary(cache_).saveLocalRepositoryImageData(data, 0, [&](const std::optional<MediaError>& error) {
            ++calls;
            received = error;
        });
        EXPECT_EQ(calls, 1);
        return received;
    }

    std::optional<MediaError> storeVideo(const std::string& path)
    {
        int calls = 0;
        std::optional<MediaError> received;
        ALAssetsLibrary(cache_).saveLocalRepositoryVideoAtPath(path, [&](const std::optional<MediaError>& error) {
            ++calls;
            received = error;
        });
        EXPECT_EQ(calls, 1);
        return received;
    }

    // Empty when nothing has been listed yet.
    std::string lastStored() const { return cache_.lastAssetPath().value_or(""); }

    // Outlives the library objects, which are made anew for each store, so the stores of one test
    // add up in one list.
    AssetCache cache_;
};

TEST_F(ALAssetsLibraryTest, PhotoSizesFollowTheScreenAndThumbnailRules)
{
    struct Case {
        platform::Screen screen;
        PixelSize photo;
        PixelSize stored;
        PixelSize thumbnail;
        const char* logged;
    };
    // On the 320 x 568 screens a tall photo gets the height 568 in points: 1000 x 2000 becomes 284
    // x 568, which is 568 x 1136 pixels at scale 2. A wide photo gets the width 568: 3000 x 2000
    // ends at 1136 x 757 pixels, logged as pixels over scale, 568.0 and 378.5. On the larger
    // screens a photo keeps its size and is logged in pixels. The longer side of a thumbnail is
    // 150, even for a photo of one pixel.
    const Case cases[] = {
        {{320, 568, 2}, {1000, 2000}, {568, 1136}, {75, 150}, "w = 284.0   h = 568.0"},
        {{375, 667, 2}, {1000, 2000}, {1000, 2000}, {75, 150}, "w = 1000.0   h = 2000.0"},
        {{320, 568, 1}, {1000, 2000}, {284, 568}, {75, 150}, "w = 284.0   h = 568.0"},
        {{414, 736, 3}, {3000, 2000}, {3000, 2000}, {150, 100}, "w = 3000.0   h = 2000.0"},
        {{320, 568, 2}, {3000, 2000}, {1136, 757}, {150, 100}, "w = 568.0   h = 378.5"},
        // Square counts as wide for the target but as tall for the ratio.
        {{320, 568, 2}, {600, 600}, {640, 640}, {150, 150}, "w = 320.0   h = 320.0"},
        // A sliver keeps at least one pixel across; odd sizes survive the 4:2:0 planes.
        {{375, 667, 2}, {2001, 5}, {2001, 5}, {150, 1}, "w = 2001.0   h = 5.0"},
        {{375, 667, 2}, {1, 1}, {1, 1}, {150, 150}, "w = 1.0   h = 1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        useScreen(c.screen);
        // Made anew for each case, so that the check below finds the one line of this store.
        testsupport::LogCapture log;
        EXPECT_EQ(storePhoto(makeJpeg(c.photo.width, c.photo.height)), std::nullopt);
        const std::string path = lastStored();
        EXPECT_EQ(jpegSize(path), c.stored);
        EXPECT_EQ(jpegSize(path + ".thumb"), c.thumbnail);
        EXPECT_THAT(log.lines(), ElementsAre(c.logged));
    }
    // One item per case: the thumbnails are not counted.
    EXPECT_EQ(cache_.assetsCountWithFilter(1), std::size(cases));
}

// Only a movie's thumbnail needs FFmpeg: photos of any chroma layout are
// decoded, scaled and coded without any plugin.
TEST_F(ALAssetsLibraryTest, PhotosAreStoredWithThumbnailsWhereNoPluginIsFound)
{
    // The checks below hold only in a program that finds no plugins; elsewhere the test ends here.
    if (!inProgramWithoutPlugins())
        return;
    ASSERT_FALSE(fs::exists(platform::pluginFolder()));
    struct Case {
        platform::Screen screen;
        const char* photo;  // 4:2:0, then 4:2:2
        PixelSize stored, thumbnail;
    };
    // On the small screen 1200 x 1800 gets the height 1136 and, from 1136 x 1200 / 1800 = 757.3,
    // the width 757. The thumbnail of the 640 x 480 photo is 150 wide, and its height of 112.5 is
    // rounded up to 113.
    const Case cases[] = {
        {{375, 667, 2}, "photo-portrait-1200x1800.jpg", {1200, 1800}, {100, 150}},
        {{320, 568, 2}, "photo-portrait-1200x1800.jpg", {757, 1136}, {100, 150}},
        {{375, 667, 2}, "photo-landscape-gps-nikon-p6000.jpg", {640, 480}, {150, 113}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        useScreen(c.screen);
        ASSERT_EQ(storePhoto(readBytes(fixture(c.photo))), std::nullopt);
        EXPECT_EQ(jpegSize(lastStored()), c.stored);
        EXPECT_EQ(jpegSize(lastStored() + ".thumb"), c.thumbnail);
    }
    // Asked after the stores, so that it covers them as well.
    EXPECT_EQ(FfmpegBackend::loaded(), nullptr);
}

TEST_F(ALAssetsLibraryTest, RecordedPhotosKeepTheirSizeOffTheSmallScreen)
{
    const std::pair<const char*, PixelSize> cases[] = {
        {"photo-portrait-1200x1800.jpg", {100, 150}},
        {"photo-landscape-1800x1200.jpg", {150, 100}},
        {"photo-landscape-gps-nikon-p6000.jpg", {150, 113}},
    };
    // No screen is chosen here, so the fixture's default applies, on which a photo keeps its own
    // size.
    for (const auto& [name, thumbnail] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(storePhoto(readBytes(fixture(name))), std::nullopt);
        EXPECT_EQ(jpegSize(lastStored()), jpegSize(fixture(name)));
        EXPECT_EQ(jpegSize(lastStored() + ".thumb"), thumbnail);
    }
}

// The tags apart from where their blocks lie in the file, and the maker
// note's raw block, which exiv2 lays out anew (its tags count one by one).
std::map<std::string, std::string> withoutOffsets(std::map<std::string, std::string> tags)
{
    // Erasing a key that is absent does nothing, so one list serves photos with and without a
    // maker note. The map came in by value, so the caller's own stays whole.
    for (const char* offset : {"Exif.Image.ExifTag", "Exif.Image.GPSTag", "Exif.Photo.InteroperabilityTag",
                               "Exif.MakerNote.Offset", "Exif.Thumbnail.JPEGInterchangeFormat", "Exif.Photo.MakerNote"})
        tags.erase(offset);
    return tags;
}

TEST_F(ALAssetsLibraryTest, TheStoredPhotoKeepsEveryTagOfTheData)
{
    PhotoMetadata metadata;
    metadata.latitude = -33.8568;
    metadata.longitude = 151.2153;
    metadata.altitude = 12;
    metadata.description = "Harbour";
    const std::vector<uint8_t> stamped = *ExifWriter::write(makeJpeg(300, 200), metadata);
    const std::vector<uint8_t> camera = readBytes(fixture("photo-landscape-gps-nikon-p6000.jpg"));
    // The first screen keeps the size of a photo and the second scales it; the tags must survive
    // both ways. The order matters for the last check of the test, which reads the camera's photo
    // as the small screen left it: 640 x 480 enlarged to the width 1136 and the height 1136 x 480
    // / 640 = 852.
    for (const platform::Screen screen : {platform::Screen{375, 667, 2}, platform::Screen{320, 568, 2}}) {
        SCOPED_TRACE(screen.heightPoints);
        useScreen(screen);
        for (const std::vector<uint8_t>& data : {stamped, camera}) {
            ASSERT_EQ(storePhoto(data), std::nullopt);
            const auto stored = exifTags(readBytes(lastStored()));
            EXPECT_EQ(withoutOffsets(stored), withoutOffsets(exifTags(data)));
            EXPECT_TRUE(stored.contains("Exif.GPSInfo.GPSLatitude"));
        }
    }
    EXPECT_EQ(jpegSize(lastStored()), (PixelSize{1136, 852})) << "encoded again at the screen's size";
}

// The UI toolkit installs the user's locale; the size line keeps its points in any.
TEST_F(ALAssetsLibraryTest, SizeLineKeepsItsPointsInACommaLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text that the
    // returned pointer shows.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* const commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"};
    // Tries the names in turn and stops at the first that is installed, which is then the active
    // locale. A failed setlocale changes nothing, so the skip has nothing to restore.
    if (std::none_of(std::begin(commaLocales), std::end(commaLocales),
                     [](const char* name) { return std::setlocale(LC_NUMERIC, name) != nullptr; }))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    testsupport::LogCapture log;
    const bool stored = !storePhoto(makeJpeg(40, 30));
    // Put back before the checks, so that their outcome cannot leave later tests with a decimal
    // comma.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(stored);
    EXPECT_THAT(log.lines(), ElementsAre("w = 40.0   h = 30.0"));
}

TEST_F(ALAssetsLibraryTest, ThumbnailsAreSmallerLowQualityJpegs)
{
    ASSERT_EQ(storePhoto(readBytes(fixture("photo-portrait-1200x1800.jpg"))), std::nullopt);
    // The same 100x150 picture at quality 100 would be several times larger.
    EXPECT_LT(fs::file_size(lastStored() + ".thumb"), 4000u);
    // The stored file is larger than its source, so it is the photo coded again and not a copy of
    // the data.
    EXPECT_GT(fs::file_size(lastStored()), fs::file_size(fixture("photo-portrait-1200x1800.jpg")));
}

TEST_F(ALAssetsLibraryTest, NamesAreTheStoringTimeWithSixDecimals)
{
    // The clock counts microseconds: 1700000000123456 gives the seconds 1700000000 and the
    // decimals 123456. The second time ends in six zeros, which the name must keep. A movie is
    // named .m4v even when its source ends in .mp4.
    fixClock(1700000000123456);
    ASSERT_EQ(storePhoto(makeJpeg(40, 30)), std::nullopt);
    EXPECT_EQ(lastStored(), library() + "/1700000000.123456.jpeg");
    fixClock(1700000001000000);
    ASSERT_EQ(storeVideo(fixture("video-h264-aac-1s-1080x720.mp4")), std::nullopt);
    EXPECT_EQ(lastStored(), library() + "/1700000001.000000.m4v");
    EXPECT_THAT(folderNames(), ElementsAre("1700000000.123456.jpeg", "1700000000.123456.jpeg.thumb",
                                           "1700000001.000000.m4v", "1700000001.000000.m4v.thumb"));
}

TEST_F(ALAssetsLibraryTest, CollidingStampsMoveOnAndNeverReplaceAnItem)
{
    // The last microsecond of a second, so that moving on by one must carry: the taken
    // 1700000000.999999 is followed by 1700000001.000000. The second photo finds both taken and
    // gets 1700000001.000001.
    fixClock(1700000000999999);
    writeBytes(fs::path(library()) / "1700000000.999999.jpeg", "an earlier photo");
    ASSERT_EQ(storePhoto(makeJpeg(40, 30)), std::nullopt);
    ASSERT_EQ(storePhoto(makeJpeg(30, 40)), std::nullopt);
    ASSERT_EQ(storeVideo(fixture("video-h264-aac-1s-1080x720.mp4")), std::nullopt);
    ASSERT_EQ(storeVideo(fixture("video-h264-aac-1s-1080x720.mp4")), std::nullopt);

    const std::string folder = library();
    // The list follows the order of storing, not the names. Only equal endings collide, so the
    // first movie still gets 1700000000.999999. The earlier photo was written without the cache
    // and is not in its list.
    EXPECT_THAT(cache_.allAssetPathsCache(),
                ElementsAre(folder + "/1700000001.000000.jpeg", folder + "/1700000001.000001.jpeg",
                            folder + "/1700000000.999999.m4v", folder + "/1700000001.000000.m4v"));
    const std::vector<uint8_t> earlier = readBytes(folder + "/1700000000.999999.jpeg");
    EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "an earlier photo");
    EXPECT_EQ(jpegSize(folder + "/1700000001.000000.jpeg"), (PixelSize{40, 30}));
    EXPECT_EQ(jpegSize(folder + "/1700000001.000001.jpeg"), (PixelSize{30, 40}));
}

TEST_F(ALAssetsLibraryTest, UnreadablePhotoDataIsAnErrorAndStoresNothing)
{
    const std::vector<uint8_t> good = makeJpeg(64, 48);
    // No data, data that is no JPEG, and a JPEG cut after 20 bytes, too few for its frame header
    // and tables. A later cut is handled differently, as the next test shows.
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'},
        std::vector<uint8_t>(good.begin(), good.begin() + 20),
    };
    for (const auto& data : inputs) {
        const std::optional<MediaError> error = storePhoto(data);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->domain, kMediaErrorDomain);
        EXPECT_EQ(error->code, kMediaErrorUnreadableImage);
    }
    EXPECT_THAT(cache_.allAssetPathsCache(), IsEmpty());
    EXPECT_THAT(folderNames(), IsEmpty());
}

TEST_F(ALAssetsLibraryTest, PhotoCutShortIsStoredWithWhatItHolds)
{
    const std::vector<uint8_t> whole = makeJpeg(320, 240);
    // Half of the data still holds the header with the size, so the photo is stored at its full
    // 320 x 240 rather than refused. The thumbnail's height 150 x 240 / 320 = 112.5 is rounded up
    // to 113.
    EXPECT_EQ(storePhoto({whole.begin(), whole.begin() + long(whole.size() / 2)}), std::nullopt);
    EXPECT_EQ(jpegSize(lastStored()), (PixelSize{320, 240}));
    EXPECT_EQ(jpegSize(lastStored() + ".thumb"), (PixelSize{150, 113}));
}

TEST_F(ALAssetsLibraryTest, FailedPhotoWriteIsReportedAndNotListed)
{
    // A plain file has the folder's name, so the folder cannot be made. The photo itself is good,
    // which is why the code must be the one for writing and not the one for unreadable data.
    writeBytes(expectedLibrary(), "a file where the folder belongs");
    const std::optional<MediaError> error = storePhoto(makeJpeg(40, 30));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, kMediaErrorWriteFailed);
    EXPECT_THAT(cache_.allAssetPathsCache(), IsEmpty());
    EXPECT_EQ(cache_.assetsCountWithFilter(0), 0u);
}

// The alert says why: the system's reason follows the domain.
TEST_F(ALAssetsLibraryTest, StoresRefusedByTheFolderSayWhy)
{
    const fs::path documents = expectedLibrary().parent_path();
    struct Case {
        const char* what;
        fs::path readOnly;
    };
    const Case cases[] = {
        {"a read-only library", expectedLibrary()},
        {"no library, in read-only documents", documents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(documents);
        // Makes the library itself in the first case and only its parent in the second. The store
        // then fails at creating a file in one case and at creating the folder in the other, and
        // both must give the same reason.
        fs::create_directories(c.readOnly);
        // Without the write bit the folder can be listed and entered, but no entry can be made in
        // it.
        fs::permissions(c.readOnly, fs::perms::owner_read | fs::perms::owner_exec);
        std::optional<MediaError> photo, video;
        {
            // Covers both stores and ends with this block, before the folder is opened again.
            testsupport::PermissionsBind bind;
            photo = storePhoto(makeJpeg(40, 30));
            video = storeVideo(fixture("video-h264-aac-1s-1080x720.mp4"));
        }
        // Comes before the assertion, which leaves the test when it fails and would leave a
        // write-protected folder behind.
        fs::permissions(c.readOnly, fs::perms::owner_all);
        ASSERT_TRUE(photo && video);
        EXPECT_EQ(photo->message(), "MediaLibraryErrorDomain: The photo could not be written: Permission denied");
        EXPECT_EQ(video->message(), "MediaLibraryErrorDomain: The movie could not be copied: Permission denied");
    }
    EXPECT_THAT(cache_.allAssetPathsCache(), IsEmpty());
}

TEST_F(ALAssetsLibraryTest, StoresOnAFullDiskSayWhy)
{
    // The checks are folded into one bool, since that is all the callback can hand back. An empty
    // optional means that no full disk could be set up, so the test is skipped; false means that a
    // store gave the wrong answer. Each message is read only after its error is known to be there.
    const std::optional<bool> reported = onFullDisk(expectedLibrary(), [&] {
        const std::optional<MediaError> photo = storePhoto(readBytes(fixture("photo-portrait-1200x1800.jpg")));
        const std::optional<MediaError> video = storeVideo(fixture("video-h264-aac-1s-1080x720.mp4"));
        const std::string full = "No space left on device";
        return photo && photo->message() == "MediaLibraryErrorDomain: The photo could not be written: " + full &&
               video && video->message() == "MediaLibraryErrorDomain: The movie could not be copied: " + full &&
               cache_.allAssetPathsCache().empty();
    });
    if (!reported)
        GTEST_SKIP() << "no mount namespace for a full file system";
    EXPECT_TRUE(*reported);
}

TEST_F(ALAssetsLibraryTest, VideoIsCopiedUnchangedWithAFullSizeKeyFrameThumbnail)
{
    // Unlike a photo's thumbnail, a movie's keeps the size of the frame and is not brought down to
    // 150. The source must still exist afterwards, since the movie is copied and not moved.
    const std::pair<const char*, PixelSize> cases[] = {
        {"video-h264-aac-1s-1080x720.mp4", {1080, 720}},
        {"video-h264-aac-15s-320x240.mp4", {320, 240}},
    };
    for (const auto& [name, frame] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(storeVideo(fixture(name)), std::nullopt);
        EXPECT_TRUE(lastStored().ends_with(".m4v"));
        EXPECT_EQ(readBytes(lastStored()), readBytes(fixture(name)));
        EXPECT_EQ(jpegSize(lastStored() + ".thumb"), frame);
        EXPECT_TRUE(fs::exists(fixture(name)));
    }
    EXPECT_EQ(cache_.assetsCountWithFilter(2), 2u);
}

TEST_F(ALAssetsLibraryTest, FailedVideoCopyIsReportedAndNothingIsAdded)
{
    // A folder with a movie's name exists but cannot be copied as a file, so it must give the same
    // error as a missing path. Neither may leave a partly written file in the library.
    fs::create_directories(outside() / "folder.m4v");
    for (const fs::path& source : {outside() / "missing.m4v", outside() / "folder.m4v"}) {
        const std::optional<MediaError> error = storeVideo(source.string());
        ASSERT_TRUE(error.has_value()) << source;
        EXPECT_EQ(error->domain, kMediaErrorDomain);
        EXPECT_EQ(error->code, kMediaErrorCopyFailed);
    }
    EXPECT_THAT(cache_.allAssetPathsCache(), IsEmpty());
    EXPECT_EQ(cache_.assetsCountWithFilter(2), 0u);
    EXPECT_THAT(folderNames(), IsEmpty());
}

TEST_F(ALAssetsLibraryTest, MovieThatCannotBeOpenedIsStoredWithoutThumbnail)
{
    // The copy does not depend on what the bytes mean, so it succeeds. Only the thumbnail needs a
    // frame; going without one is no error, and the movie is still counted.
    writeBytes(outside() / "Movie.m4v", "recording that never finished");
    EXPECT_EQ(storeVideo((outside() / "Movie.m4v").string()), std::nullopt);
    ASSERT_EQ(cache_.assetsCountWithFilter(2), 1u);
    EXPECT_TRUE(fs::exists(lastStored()));
    EXPECT_FALSE(fs::exists(lastStored() + ".thumb"));
}

TEST_F(ALAssetsLibraryTest, ScalingKeepsTheAspectRatioAtTheScreenScale)
{
    struct Case {
        PixelSize image;
        double width, height;
        PixelSize result;
    };
    // The target is in points and the result in pixels at scale 2. For 1000 x 2000 the height is
    // 568 x 2 = 1136 and the width half of that, 568. The square takes its 1136 from the height
    // and so becomes wider than the 320 points asked for. For 200 x 100 the width 50 gives 100
    // pixels and the height follows as 50, whatever the 999 says.
    const Case cases[] = {
        {{1000, 2000}, 320, 568, {568, 1136}},  // taller: the height decides
        {{3000, 2000}, 568, 320, {1136, 757}},  // wider: the width decides
        {{100, 100}, 320, 568, {1136, 1136}},   // square: the height decides
        {{200, 100}, 50, 999, {100, 50}},       // the other dimension is not enforced
    };
    for (const Case& c : cases) {
        const RasterImage image = *JpegCodec::decode(makeJpeg(c.image.width, c.image.height));
        const RasterImage scaled = ALAssetsLibrary::imageWithImage(image, c.width, c.height);
        EXPECT_EQ((PixelSize{scaled.pixelWidth, scaled.pixelHeight}), c.result);
        EXPECT_EQ(scaled.scale, 2);
    }
    const RasterImage small = *JpegCodec::decode(makeJpeg(4, 2));
    // Targets that cannot be met give an empty image. The last pair is refused for its area: 4 x 2
    // pixels at a width of 1e5 points would become 200000 x 100000 pixels, although each side
    // alone would fit an int.
    for (const auto& [width, height] :
         {std::pair{0.0, 0.0}, std::pair{-5.0, 5.0}, std::pair{1e12, 1.0}, std::pair{1e5, 1e5}})
        EXPECT_TRUE(ALAssetsLibrary::imageWithImage(small, width, height).isEmpty());
    EXPECT_TRUE(ALAssetsLibrary::imageWithImage(RasterImage{}, 320, 568).isEmpty());
}

// A store in progress is a hidden staged file that the listing skips, and a
// staged file that is never published leaves nothing behind.
TEST_F(ALAssetsLibraryTest, StagedFilesStayOutOfTheListingUntilPublished)
{
    const std::string folder = library();
    writeBytes(fs::path(folder) / "taken.jpeg", "kept");
    std::error_code error;
    {
        // The staged file lives in the library folder itself, under a name with a leading dot. It
        // is held in this block only, so that leaving the block unpublished removes it.
        std::optional<platform::DurableFile> staged = platform::DurableFile::holding(
            folder, ".staged-", makeJpeg(8, 8), platform::DurableFile::Sync::ToDisk, error);
        ASSERT_TRUE(staged.has_value()) << error.message();
        // folderNames() sees the hidden file and counts two, while the library's listing counts
        // only the finished photo.
        EXPECT_EQ(folderNames().size(), 2u);
        EXPECT_EQ(HKFileUtility::getLocalLibraryAssets().size(), 1u);
        // OnlyIfFree refuses a name that is in use, and the old content, "kept", must still be
        // there afterwards.
        EXPECT_EQ(staged->publish(folder + "/taken.jpeg", platform::DurableFile::Publish::OnlyIfFree),
                  std::errc::file_exists);
    }
    EXPECT_THAT(folderNames(), ElementsAre("taken.jpeg"));
    EXPECT_EQ(readBytes(folder + "/taken.jpeg"), std::vector<uint8_t>({'k', 'e', 'p', 't'}));

    ASSERT_EQ(storePhoto(makeJpeg(40, 30)), std::nullopt);
    ASSERT_EQ(storeVideo(fixture("video-h264-aac-1s-1080x720.mp4")), std::nullopt);
    // After real stores the folder may hold only taken.jpeg and names made of seconds, six
    // decimals and an ending, with or without .thumb. A staged file left over by a store would
    // fail the pattern.
    for (const std::string& name : folderNames())
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(taken\.jpeg|\d+\.\d{6}\.(jpeg|m4v)(\.thumb)?)"))) << name;
}

}  // namespace
