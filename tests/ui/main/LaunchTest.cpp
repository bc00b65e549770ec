/*
 * Checks what a launch does at two depths: AppDelegate building the window and then the hub, and
 * LaunchListing filling an AssetCache from the documents and album folders while clearing
 * leftovers. Workers do the listing and the manual loop brings the result back, so a test runs
 * that loop before it looks; BusyWorkers holds the workers back where a reader must come first.
 * The clearing tests plant files with chosen names and ages, start a listing, wait for a sign of
 * its progress and then inspect the folders. The preferences test uses the fixture's launch() and
 * counts file syncs instead.
 */
#include "MainScreenFixture.h"
#include "tests/support/BusyWorkers.h"
#include "tests/support/FakeSleepInhibitor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SyncRecorder.h"
#include "ui/main/AppDelegate.h"
#include "ui/main/LaunchListing.h"
#include "ui/main/MainWindowFactory.h"

#include <QBuffer>
#include <QImage>

#include <fstream>

namespace {

class LaunchTest : public MainScreenTest {
protected:
    void SetUp() override
    {
        // The base comes first because it sets the folder paths used below; it does not create the
        // documents folder, which the database file needs.
        MainScreenTest::SetUp();
        std::filesystem::create_directories(services.folders.documents);
        store.emplace(services.folders.documents / "tracks.sqlite", loop, nullptr);
        // The recorder is given the store, so the store must exist first. Being declared after the
        // store and the inhibitor, it is also destroyed before them.
        tracks.emplace(
            *store, loop, [this] { return services.now(); }, inhibitor, services.geodesic);
    }

    std::optional<TrackStore> store;
    testsupport::FakeSleepInhibitor inhibitor;
    std::optional<TrackRecorder> tracks;
    // The single byte is no picture: enough for tests that count files by name, but not for one
    // that needs a thumbnail.
    void addToLibrary(const std::string& name) const
    {
        std::filesystem::create_directories(services.folders.documents / "Library");
        std::ofstream(services.folders.documents / "Library" / name) << "x";
    }
};

TEST_F(LaunchTest, LaunchRunsItsStepsInOrder)
{
    addToLibrary("1700000000.jpeg");
    // The library is listed while the window is built, not before: a photo
    // stored during the build is in the listing.
    testsupport::BusyWorkers busy(services.work());

    std::vector<std::string> steps;
    // The window callback needs the delegate, which can't exist before the callbacks it is built
    // from. The pointer is filled in after construction and must be set before application() runs,
    // or the callback would dereference null.
    AppDelegate* running = nullptr;
    AppDelegate::Platform desktop;
    desktop.keepDisplayAwake = [&] { steps.push_back("awake"); };
    desktop.provideMapsAPIKey = [&](const std::string& key) { steps.push_back("key " + key); };
    desktop.makeWindow = [&] {
        // Records whether the hub exists at this moment; the expected "none" pins down that the
        // window is built before it.
        steps.push_back(std::string("window, hub ") + (running->coreBase() ? "made" : "none"));
        addToLibrary("1700000001.jpeg");
        return MainWindowFactory::makeWindow(services);
    };
    AppDelegate delegate(testsupport::testHubParts(services), desktop, *tracks, "test-key");
    running = &delegate;
    EXPECT_TRUE(delegate.application());
    loop.runPending();
    EXPECT_EQ(steps, (std::vector<std::string>{"awake", "key test-key", "window, hub none"}));
    // Whoever reads the cache first finds it filled.
    EXPECT_EQ(delegate.allAssetPathsCache().allAssetPathsCache().size(), 2u);
    // The workers were held until here, so the two photos counted above, one of them added during
    // the window's build, were listed without their help.
    busy.release();

    ViewController* mainScreen = delegate.window()->rootViewController()->viewControllers().front();
    EXPECT_TRUE(mainScreen->isViewLoaded());
    EXPECT_EQ(mainScreen->coreBase(), delegate.coreBase());
    EXPECT_TRUE(delegate.coreBase()->locationProvider()->isActive());
    EXPECT_EQ(delegate.coreBase()->weatherProvider()->delegate(), mainScreen);
    EXPECT_TRUE(delegate.coreBase()->weatherProvider()->timer());
    EXPECT_EQ(delegate.window()->size(), QSize(375, 667));
    EXPECT_FALSE(delegate.window()->isHidden());

    // The main screen listens to the hub's provider.
    platform::ScriptedLocationSource* providerSource = nullptr;
    // More than one location source may have been made; the one wanted reports to the hub's
    // provider, and it alone can drive the screen and the recorder as a real device would.
    for (platform::ScriptedLocationSource* source : sources) {
        if (source->delegate() ==
            static_cast<platform::LocationSourceDelegate*>(delegate.coreBase()->locationProvider()))
            providerSource = source;
    }
    ASSERT_NE(providerSource, nullptr);
    // The field strength is the length of the vector: the root of 30² + 40² + 0² is 50, the number
    // the label must show.
    providerSource->deliverHeading({.magneticHeading = 90, .trueHeading = 92, .x = 30, .y = 40, .z = 0});
    EXPECT_EQ(mainScreen->views().lblMagneticField->text(), QString::fromUtf8("50 \u03BCT"));
    EXPECT_EQ(delegate.coreBase()->cInfo(), delegate.coreBase()->locationProvider()->cInfo());

    // So does the track recorder, whatever screen is shown.
    TrackRecorder& recorder = delegate.trackRecorder();
    // Of the five fixes sent below the first is swallowed, so the segment holds four and the drawn
    // track starts at the second, latitude 47.001.
    recorder.start("Launched");
    for (double latitude : {47.0, 47.001, 47.002, 47.003, 47.004})
        providerSource->deliverFix({.latitude = latitude, .longitude = 8, .horizontalAccuracy = 5, .speed = 1});
    ASSERT_EQ(recorder.track().segments.size(), 1u);
    EXPECT_EQ(recorder.track().segments[0].size(), 4u) << "all but the fix the provider's creation swallows";
    // And the main screen's maps draw it.
    EXPECT_EQ(mainScreen->trackLayer().recorded().start(), (MapCoordinate{47.001, 8}));
}

TEST_F(LaunchTest, TheWorkersListingFillsTheCacheOnTheMainLoop)
{
    addToLibrary("1700000000.jpeg");
    addToLibrary("1700000001.m4v");
    addToLibrary("1700000002.jpeg");
    AssetCache cache;
    // Starting from filter 2 makes the final check for 0 meaningful: the filter must have changed
    // since.
    cache.setActiveAssetWithFilter(2);
    LaunchListing listing(services.work(), loop, cache, services.folders.album, services.folders.documents);
    ASSERT_TRUE(loop.runUntil([&] { return cache.allAssetPathsCache().size() == 3; }));
    // Two .jpeg files count under filter 1, the one .m4v under filter 2, and the three together
    // under filter 0.
    EXPECT_EQ(cache.assetsCountWithFilter(1), 2u);
    EXPECT_EQ(cache.assetsCountWithFilter(2), 1u);
    EXPECT_EQ(cache.assetsCountWithFilter(0), 3u);
    EXPECT_EQ(cache.assetFilter(), 0);
}

TEST_F(LaunchTest, AReaderBeforeTheWorkerListsAtOnceAndTheWorkerLeavesTheCacheAlone)
{
    addToLibrary("1700000000.jpeg");
    AssetCache cache;
    testsupport::BusyWorkers busy(services.work());
    {
        LaunchListing listing(services.work(), loop, cache, services.folders.album, services.folders.documents);
        // With the workers held, finish() has to list on the calling thread, and finds the one
        // photo there is.
        listing.finish();
        EXPECT_EQ(cache.allAssetPathsCache().size(), 1u);
        // A photo the first listing can't have seen. If the released worker or the second finish()
        // filled the cache again, the count would become 2.
        addToLibrary("1700000001.jpeg");
        busy.release();
        listing.finish();
    }
    // Runs whatever was posted to the loop after the listing itself is gone; the cache must still
    // hold the first result.
    loop.runPending();
    EXPECT_EQ(cache.allAssetPathsCache().size(), 1u);
}

// Killed while storing, a capture leaves hidden staged files in the library
// and the album, and maybe a photo without its thumbnail. The next launch
// clears them on its worker: only the app's own names, only from before it.
TEST_F(LaunchTest, TheLaunchClearsWhatKilledCapturesLeftAndMakesTheMissingThumbnail)
{
    services.folders.album = home / "album";
    const std::filesystem::path library = services.folders.documents / "Library";
    const std::filesystem::path album = services.folders.album.get();
    const auto launch = std::filesystem::file_time_type::clock::now();
    // Writes a file and sets its age against the launch time. The temporary stream closes at the
    // end of its statement, before the time is set; a later flush would overwrite that time.
    const auto put = [&](const std::filesystem::path& file, std::chrono::minutes age, const QByteArray& bytes = "x") {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
        std::filesystem::last_write_time(file, launch - age);
    };
    // Ages are subtracted from the launch time, so 90 lies an hour and a half before it and -5
    // five minutes after it.
    const std::chrono::minutes before{90}, since{-5};
    QByteArray photo;
    QBuffer buffer(&photo);
    buffer.open(QIODevice::WriteOnly);
    // A real JPEG, since a thumbnail has to be made from it: 300 by 200 is expected to come out as
    // 150 by 100.
    QImage(300, 200, QImage::Format_RGB32).save(&buffer, "JPEG");
    put(library / "1700000000.000000.jpeg", before, photo);
    for (const char* name : {".staged-Ab12Cd", ".staged-9z8y7x"})
        put(library / name, before);
    for (const char* name : {".Photo-Ab12Cd", ".Movie-Ab12Cd"})
        put(album / name, before);
    // These match the names being cleared, with six letters or digits after the prefix, so their
    // later time alone keeps them.
    const std::vector<std::filesystem::path> underWay = {library / ".staged-Nw12Cd", album / ".Photo-Nw12Cd"};
    // Old enough to be cleared, so here the name must protect them: five letters after the dash, a
    // longer name with an extension, and no leading dot.
    const std::vector<std::filesystem::path> lookalikes = {library / ".staged-notes", album / ".Photo-holiday.jpeg",
                                                           album / "Photo-1700000000.jpeg"};
    for (const std::filesystem::path& file : underWay)
        put(file, since);
    for (const std::filesystem::path& file : lookalikes)
        put(file, before);

    AssetCache cache;
    LaunchListing listing(services.work(), loop, cache, services.folders.album, services.folders.documents);
    // Waits for both signs, as the clearing and the filled cache may show up at different moments.
    // The count of 1 also shows that the hidden staged files aren't listed as photos.
    ASSERT_TRUE(loop.runUntil(
        [&] { return !std::filesystem::exists(album / ".Movie-Ab12Cd") && cache.allAssetPathsCache().size() == 1; }));
    EXPECT_EQ(QImage(QString::fromStdString((library / "1700000000.000000.jpeg.thumb").string())).size(),
              QSize(150, 100));
    for (const char* gone : {".staged-Ab12Cd", ".staged-9z8y7x"})
        EXPECT_FALSE(std::filesystem::exists(library / gone)) << gone;
    EXPECT_FALSE(std::filesystem::exists(album / ".Photo-Ab12Cd"));
    for (const auto& kept : {underWay, lookalikes})
        for (const std::filesystem::path& file : kept)
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

TEST_F(LaunchTest, TheLoadSavesEachStoreOnceAndATapAtOnce)
{
    testsupport::SyncRecorder recorder;
    const std::filesystem::path suiteFile = home / "config" / "group.compass.def" / "defaults.json";
    const std::filesystem::path standardFile = home / "config" / "fieldcompass" / "defaults.json";
    // Counts file syncs by folder and not by file name, so a save first written under another name
    // beside the target is counted as well. Syncs of the folder itself are left out.
    const auto savesOf = [&](const std::filesystem::path& file) {
        return std::ranges::count_if(recorder.syncs(), [&](const testsupport::Sync& sync) {
            return !sync.folder && sync.path.parent_path() == file.parent_path();
        });
    };
    launch();
    // The suite file receives at least two settings during the load, yet is saved once.
    EXPECT_EQ(savesOf(suiteFile), 1);
    EXPECT_EQ(savesOf(standardFile), 1);
    EXPECT_NE(fileText(suiteFile).find("\"isKmhUnit\": false"), std::string::npos) << fileText(suiteFile);
    EXPECT_NE(fileText(suiteFile).find("\"isTrueNorth\": false"), std::string::npos) << fileText(suiteFile);
    EXPECT_NE(fileText(standardFile).find("\"isGoogleMap\": false"), std::string::npos) << fileText(standardFile);

    views().btnImperial->tap();
    // The test doesn't run the loop between the tap and this check, so a save merely queued there
    // would be missed. The other store must stay untouched.
    EXPECT_EQ(savesOf(suiteFile), 2);
    EXPECT_EQ(savesOf(standardFile), 1);

    // A later launch stores back what it read: the files already say so.
    relaunch();
    EXPECT_EQ(savesOf(suiteFile), 2);
    EXPECT_EQ(savesOf(standardFile), 1);
    // The tap turned the value from false to true, and the relaunch kept it.
    EXPECT_NE(fileText(suiteFile).find("\"isKmhUnit\": true"), std::string::npos) << fileText(suiteFile);
    // One more tap shows that saving still works after the relaunch, so the unchanged counts above
    // mean there was nothing to save.
    views().btnImperial->tap();
    EXPECT_EQ(savesOf(suiteFile), 3);
}

// A recording killed before its movie reached the library leaves its
// temporary movie in the documents folder; the next launch's worker
// removes it, and nothing else there.
TEST_F(LaunchTest, TheLaunchClearsTheTemporaryMoviesOfRecordingsCutShort)
{
    const std::filesystem::path documents = services.folders.documents;
    const auto launch = std::filesystem::file_time_type::clock::now();
    const auto put = [&](const std::filesystem::path& file, std::chrono::minutes age) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "movie";
        std::filesystem::last_write_time(file, launch - age);
    };
    const std::chrono::minutes before{90}, since{-5};
    const std::vector<std::filesystem::path> stale = {documents / "Movie-Ab12Cd.m4v", documents / "Movie-9z8y7x.m4v"};
    for (const std::filesystem::path& file : stale)
        put(file, before);
    put(documents / "Movie-Nw12Cd.m4v", since);  // a recording under way
    // Each differs from the pattern in one way: another extension, none, seven letters instead of
    // six, text before the prefix, another prefix, or a subfolder.
    const std::vector<std::filesystem::path> lookalikes = {
        documents / "Movie-Ab12Cd.mp4",   documents / "Movie-Ab12Cd",       documents / "Movie-holiday.m4v",
        documents / "MyMovie-Ab12Cd.m4v", documents / "Unsaved-Ab12Cd.m4v", documents / "Library" / "Movie-Ab12Cd.m4v"};
    for (const std::filesystem::path& file : lookalikes)
        put(file, before);
    // The link's name matches the pattern and its target is one of the lookalikes; both must
    // remain.
    std::filesystem::create_symlink(documents / "Movie-Ab12Cd.mp4", documents / "Movie-Li12nk.m4v");

    // Set up before the listing starts, so that the worker's message can't slip by. The number in
    // it must be 2, one for each stale movie.
    testsupport::LogCapture log;
    AssetCache cache;
    LaunchListing listing(services.work(), loop, cache, services.folders.album, documents);
    ASSERT_TRUE(loop.runUntil([&] { return log.contains("Removed 2 movies of recordings cut short"); }));
    for (const std::filesystem::path& file : stale)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (const std::filesystem::path& file : lookalikes)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(documents / "Movie-Nw12Cd.m4v"));
    // Looks at the link itself; exists() would follow it to the target.
    EXPECT_TRUE(std::filesystem::is_symlink(documents / "Movie-Li12nk.m4v"));
}

}  // namespace
