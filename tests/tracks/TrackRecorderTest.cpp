/*
 * Drives a recorder, store and location provider through short walks and compares the stored
 * tracks, the figures and the messages with hand-worked values. Hub turns scripted fixes into
 * provider updates on a virtual clock; Recording hangs a store and a recorder on a hub and can
 * replace the recorder to play a new launch. A fix runs from walk() through the source and
 * provider to the recorder and on to the store, which is flushed before it is read back. Store
 * failures come back over the run loop, so its pending work must run to deliver them.
 */
#include "core/LocationProvider.h"
#include "platform/ManualRunLoop.h"
#include "platform/geodesy/GroundDistance.h"
#include "tests/support/FakeSleepInhibitor.h"
#include "tests/support/FullDisk.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedLocationSource.h"
#include "tests/support/TemporaryDirectory.h"
#include "tracks/TrackRecorder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <limits>

namespace {

using namespace std::chrono;
using State = TrackRecorder::State;

const sys_time<milliseconds> kStart = sys_days{2027y / January / 3} + 9h;
// Metres of latitude a degree, near enough for laying out walks.
constexpr double kMetresPerDegree = 111'200;

// Fixes differ in latitude alone, so the distance between two of them is the difference of their
// northMetres: fixAt(0) and fixAt(6) lie about 6 m apart.
platform::LocationFix fixAt(double northMetres, double accuracy = 5, double altitude = 500, double vertical = 8)
{
    platform::LocationFix fix;
    fix.latitude = 46 + northMetres / kMetresPerDegree;
    fix.longitude = 8;
    fix.horizontalAccuracy = accuracy;
    fix.altitude = altitude;
    fix.verticalAccuracy = vertical;
    fix.speed = 1.25;
    fix.course = 0;
    return fix;
}

// The launch hub's provider over a scripted source, on the manual loop, past
// the fix that creation swallows and the three of the warm-up. No threads
// of its own, so that a test may fork it.
struct Hub {
    // The four fixes delivered here lie 100 m south of fixAt(0) and are spent before a recorder is
    // registered, so none of them can enter a track.
    Hub()
    {
        services.mainLoop = &loop;
        services.geodesic = platform::groundDistance;
        services.locationSources = [this] {
            auto made = std::make_unique<platform::ScriptedLocationSource>();
            source = made.get();
            return made;
        };
        provider = std::make_unique<LocationProvider>(services, std::make_shared<AccuracyFilter>());
        provider->start();
        for (int i = 0; i < 4; ++i)
            source->deliverFix(fixAt(-100));
    }
    // The points' clock, the loop's virtual one.
    std::function<TrackRecorder::Clock::time_point()> clock()
    {
        // Zero is taken when clock() is called, not when the hub is made. Each relaunch() asks for
        // a new clock, so a new recorder starts at kStart again however far the loop has advanced.
        // The function captures the hub and must not outlive it.
        return [this, zero = loop.now()] { return kStart + (loop.now() - zero); };
    }
    // One fix a second.
    void walk(std::initializer_list<platform::LocationFix> fixes)
    {
        for (const platform::LocationFix& fix : fixes) {
            // The clock moves before the fix is delivered, so the first fix after a start lies one
            // second in, and a walk of three fixes lasts three seconds.
            loop.advance(seconds{1});
            source->deliverFix(fix);
        }
    }

    platform::ManualRunLoop loop;
    platform::Services services;
    platform::ScriptedLocationSource* source = nullptr;
    std::unique_ptr<LocationProvider> provider;
};

// A store and a recorder listening to the hub, the store's failures
// reaching the recorder as the app wires them.
struct Recording {
    // The failure callback looks up recorder when it runs, so after a relaunch() it reaches the
    // new recorder. Until the constructor body has run the recorder is null, and no failure may be
    // delivered.
    Recording(Hub& hub, const std::filesystem::path& file)
        : hub(hub),
          store(std::make_unique<TrackStore>(file, hub.loop, [this](std::string why) { recorder->storeFailed(why); }))
    {
        relaunch();
    }
    // The hub outlives the recording and was given a bare pointer to the recorder, which has to be
    // withdrawn before the recorder is destroyed.
    ~Recording() { hub.provider->deregisterFromLocationUpdate(recorder.get()); }

    // The recorder anew, as the next launch makes it.
    void relaunch()
    {
        hub.provider->deregisterFromLocationUpdate(recorder.get());
        // Destroyed before its successor is built: assignment alone would construct the new
        // recorder while the old one still lived, and two launches would overlap on one store.
        recorder.reset();
        recorder = std::make_unique<TrackRecorder>(*store, hub.loop, hub.clock(), inhibitor, hub.services.geodesic);
        hub.provider->registerForLocationUpdate(recorder.get());
    }

    Hub& hub;
    std::unique_ptr<TrackStore> store;
    testsupport::FakeSleepInhibitor inhibitor;
    std::unique_ptr<TrackRecorder> recorder;
};

class TrackRecorderTest : public ::testing::Test {
protected:
    TrackRecorder& recorder() { return *recording.recorder; }
    void walk(std::initializer_list<platform::LocationFix> fixes) { hub.walk(fixes); }
    Track stored(TrackStore::Id id = 1)
    {
        store->flush();
        return store->track(id);
    }

    // The member order matters at tear-down: the recording goes first and withdraws from a hub
    // that still exists, and the folder goes last, after the store in it is closed.
    testsupport::TemporaryDirectory folder;
    Hub hub;
    Recording recording{hub, folder.path() / "tracks.sqlite"};
    std::unique_ptr<TrackStore>& store = recording.store;
    testsupport::FakeSleepInhibitor& inhibitor = recording.inhibitor;
};

// Undoes fixAt() and rounds to a tenth of a metre, so that tests can compare doubles exactly: a
// latitude of 46 + 8.5 / 111200 comes back as 8.5.
std::vector<double> northOf(const std::vector<TrackPoint>& points)
{
    std::vector<double> metres;
    for (const TrackPoint& point : points)
        metres.push_back(std::round((point.latitude - 46) * kMetresPerDegree * 10) / 10);
    return metres;
}

}  // namespace

TEST_F(TrackRecorderTest, StoresAcceptedFixesAndMergesThoseWithinTheirAccuracyOfTheLastStored)
{
    recorder().start("Morning");
    EXPECT_EQ(recorder().state(), State::Recording);
    // 5 m accurate: 3 m and 4.9 m from the first are merged, 6 m is not;
    // a 2 m accurate fix 2.5 m on is stored.
    walk({fixAt(0), fixAt(3), fixAt(4.9), fixAt(6), fixAt(8.5, 2), fixAt(10, 2)});
    const Track track = stored();
    EXPECT_EQ(track.name, "Morning");
    ASSERT_EQ(track.segments.size(), 1u);
    // Distance counts from the last stored point, not from the last fix. The fix at 10 m is 1.5 m
    // past the stored 8.5 m, inside its own 2 m accuracy, so it is merged and adds nothing to the
    // length of 6 + 2.5 m.
    EXPECT_EQ(northOf(track.segments[0]), (std::vector<double>{0, 6, 8.5}));
    const TrackPoint& first = track.segments[0][0];
    EXPECT_EQ(first.time, kStart + seconds{1});
    EXPECT_EQ(first.accuracy, 5);
    EXPECT_EQ(first.altitude, 500);
    EXPECT_EQ(first.speed, 1.25);
    EXPECT_EQ(first.course, 0);
    EXPECT_EQ(track.segments[0][2].time, kStart + seconds{5});
    EXPECT_NEAR(recorder().figures().length, 8.5, 0.05);
    EXPECT_EQ(recorder().track(), track);
}

// After a poor fix the provider warms up again: those records carry the
// last steady fix's altitude and course, which are not stored as theirs.
// A 2D fix has no altitude, and a warm-up speed may be unknown.
TEST_F(TrackRecorderTest, StoresOnlyWhatIsTheFixsOwn)
{
    recorder().start("Warm-up");
    platform::LocationFix flat = fixAt(20);
    flat.verticalAccuracy = std::numeric_limits<double>::infinity();
    platform::LocationFix noSpeed = fixAt(30);
    noSpeed.speed = -1;
    // The 80 m accurate fix is the poor one: it is not stored, which leaves points at 0, 20 and 30
    // m, and it makes noSpeed a warm-up record. Infinite vertical accuracy and a speed of -1 mark
    // values that are not known.
    walk({fixAt(0), flat, fixAt(10, 80), noSpeed});
    const std::vector<TrackPoint> points = stored().segments.at(0);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].altitude, std::nullopt);
    EXPECT_EQ(points[1].course, 0);
    EXPECT_EQ(points[2].altitude, std::nullopt);
    EXPECT_EQ(points[2].course, std::nullopt);
    EXPECT_EQ(points[2].speed, std::nullopt);
}

TEST_F(TrackRecorderTest, APauseEndsTheSegmentAndCountsInNoFigure)
{
    recorder().start("Two parts");
    walk({fixAt(0), fixAt(10), fixAt(20)});
    recorder().pause();
    EXPECT_EQ(recorder().state(), State::Paused);
    hub.loop.advance(minutes{10});
    // Fixes that arrive during the pause are dropped while the clock runs on: the ten minutes and
    // these two seconds count towards the track's end time but not towards its duration.
    walk({fixAt(500), fixAt(600)});
    recorder().resume();
    walk({fixAt(1000), fixAt(1001), fixAt(1010)});
    const TrackRecorder::Figures figures = recorder().figures();
    recorder().stop();

    const Track track = stored();
    ASSERT_EQ(track.segments.size(), 2u);
    EXPECT_EQ(northOf(track.segments[0]), (std::vector<double>{0, 10, 20}));
    // The first fix after resuming starts the segment whatever its distance.
    EXPECT_EQ(northOf(track.segments[1]), (std::vector<double>{1000, 1010}));
    // 20 m before the pause and 10 m after it; the 980 m between the segments are left out.
    EXPECT_NEAR(figures.length, 30, 0.1);
    EXPECT_EQ(figures.duration, seconds{3 + 3});
    EXPECT_EQ(store->tracks().front().end, kStart + seconds{3} + minutes{10} + seconds{5});
    EXPECT_EQ(inhibitor.calls,
              (std::vector<std::string>{"hold Recording a track", "release", "hold Recording a track", "release"}));
    EXPECT_EQ(recorder().state(), State::Stopped);
    EXPECT_EQ(recorder().figures().duration, seconds{6});
}

TEST_F(TrackRecorderTest, ObserversHearEveryChangeUntilForgotten)
{
    int heard = 0;
    const int observer = recorder().observe([&] { ++heard; });
    recorder().start("Heard");
    // The fix at 1 m is merged into the first, so it gives observers nothing to hear.
    walk({fixAt(0), fixAt(1), fixAt(10)});
    EXPECT_EQ(heard, 3);  // the start and two stored points
    recorder().pause();
    recorder().forget(observer);
    recorder().resume();
    EXPECT_EQ(heard, 4);
}

TEST_F(TrackRecorderTest, APhotoBecomesAWaypointOfTheTrackBeingRecorded)
{
    const TrackPoint where{kStart, 46.1, 8.2, 640.0, 4.0, std::nullopt, std::nullopt};
    // Without a current track a photo makes no waypoint, so this one and after.jpeg must be absent
    // from the store. A paused track still counts as current.
    recorder().addPhoto("before.jpeg", "", where);
    recorder().start("Photos");
    recorder().addPhoto("20270103090001.jpeg", "", where);
    recorder().pause();
    recorder().addPhoto("20270103090002.jpeg", "Lake", where);
    const TrackStore::Id track = *recorder().trackId();
    recorder().stop();
    recorder().addPhoto("after.jpeg", "", where);
    store->flush();

    const auto waypoints = store->waypoints();
    ASSERT_EQ(waypoints.size(), 2u);
    EXPECT_EQ(waypoints[0].track, track);
    EXPECT_EQ(waypoints[0].asset, "20270103090001.jpeg");
    EXPECT_EQ(waypoints[0].waypoint.name, "Photo");
    EXPECT_EQ(waypoints[0].waypoint.point.latitude, 46.1);
    EXPECT_EQ(waypoints[0].waypoint.point.altitude, 640);
    EXPECT_EQ(waypoints[0].waypoint.point.time, kStart);
    EXPECT_EQ(waypoints[1].waypoint.name, "Lake");
}

// A track that a crash cut off: closed at its last point unless resumed,
// and resumed in a segment of its own with its figures counted again.
TEST_F(TrackRecorderTest, ACutOffTrackIsClosedAtItsLastPointUnlessResumed)
{
    for (bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resumed" : "closed");
        const TrackStore::Id cut = store->beginTrack("Cut off", kStart);
        for (int i = 0; i < 3; ++i)
            store->addPoint(cut, 0, {kStart + seconds{i * 10}, 46 + i * 100 / kMetresPerDegree, 8, 500.0, 5.0, {}, {}});
        store->flush();
        recording.relaunch();
        ASSERT_TRUE(recorder().unfinishedTrack());
        EXPECT_EQ(recorder().unfinishedTrack()->id, cut);
        if (!resumed) {
            // Launching again without having answered the offer is what closes the track, at its
            // last point twenty seconds in.
            recording.relaunch();
            store->flush();
            EXPECT_EQ(store->tracks().front().end, kStart + seconds{20});
            EXPECT_FALSE(store->unfinishedTrack());
            continue;
        }
        recorder().resumeUnfinished();
        EXPECT_EQ(recorder().state(), State::Recording);
        EXPECT_EQ(recorder().trackId(), cut);
        EXPECT_NEAR(recorder().figures().length, 200, 0.5);
        EXPECT_EQ(recorder().figures().duration, seconds{20});
        walk({fixAt(1000), fixAt(1100)});
        recorder().stop();
        const Track track = stored(cut);
        ASSERT_EQ(track.segments.size(), 2u);
        EXPECT_EQ(northOf(track.segments[1]), (std::vector<double>{1000, 1100}));
        // The new segment adds 100 m and two seconds to the 200 m and twenty seconds counted from
        // the stored points; the 800 m gap between the segments is left out.
        EXPECT_NEAR(recorder().figures().length, 300, 0.5);
        EXPECT_EQ(recorder().figures().duration, seconds{22});
    }
}

TEST_F(TrackRecorderTest, StartingAnotherTrackClosesTheCutOffOne)
{
    const TrackStore::Id cut = store->beginTrack("Cut off", kStart);
    store->flush();
    recording.relaunch();
    recorder().start("Next");
    store->flush();
    // The newest track comes first, so the cut-off one is at the back. It has no points, and its
    // end falls back to its start.
    EXPECT_EQ(store->tracks().back().id, cut);
    EXPECT_EQ(store->tracks().back().end, kStart);
    EXPECT_FALSE(recorder().unfinishedTrack());
}

// What the store says goes to the log; the user reads why recording stopped.
TEST_F(TrackRecorderTest, AFailingStoreStopsTheRecordingWithAMessage)
{
    const struct {
        const char* said;
        bool recording;
        const char* message;
    } cases[] = {
        {"cannot store a track: database or disk is full", true, "Recording stopped: the disk is full"},
        {"cannot store a track: disk I/O error", true, "Recording stopped: the track file cannot be written"},
        {"cannot store a track: database or disk is full", false, "Tracks cannot be recorded: the disk is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // A recorder that has heard of a failure refuses to start again, as the end of this loop
        // shows, so each case needs a new one. The inhibitor is shared by them, so its calls are
        // cleared.
        recording.relaunch();
        inhibitor.calls.clear();
        testsupport::LogCapture log;
        if (c.recording)
            recorder().start("Failing");
        recorder().storeFailed(c.said);
        EXPECT_EQ(recorder().state(), State::Stopped);
        EXPECT_EQ(recorder().message(), c.message);
        EXPECT_TRUE(log.contains(c.said));
        EXPECT_FALSE(inhibitor.isHeld());
        recorder().start("Refused");
        EXPECT_EQ(recorder().state(), State::Stopped);
    }
}

TEST(TrackRecorderStoreTest, AFullDiskReachesTheRecorderAsAStopWithItsMessage)
{
    testsupport::TemporaryDirectory folder;
    const auto disk = folder.path() / "small";
    // An empty result means that the small disk could not be set up, which skips the test;
    // otherwise the returned bool carries the whole outcome.
    const auto stopped = testsupport::onSmallDisk(disk, [&] {
        Hub hub;
        Recording recording(hub, disk / "tracks.sqlite");
        TrackRecorder& recorder = *recording.recorder;
        recorder.start("Long");
        hub.walk({fixAt(0), fixAt(10), fixAt(20)});
        recording.store->flush();
        testsupport::fillUp(disk);
        // Each fix lies 10 m on, beyond the 5 m accuracy, so each round gives the store a point.
        // The flush forces the write, and running the loop delivers a failure to the recorder,
        // whose stop ends the rounds; 2000 is a bound in case no failure comes.
        for (int i = 3; i < 2000 && recorder.state() == State::Recording; ++i) {
            hub.walk({fixAt(i * 10)});
            recording.store->flush();
            hub.loop.runPending();
        }
        return recorder.state() == State::Stopped && recorder.message() == "Recording stopped: the disk is full" &&
               !recording.inhibitor.isHeld() && recording.store->track(1).segments.at(0).size() >= 3;
    });
    if (!stopped)
        GTEST_SKIP() << "no mount namespace here for a full disk";
    EXPECT_TRUE(*stopped);
}

TEST_F(TrackRecorderTest, AFileOfANewerVersionIsRefusedWithAMessage)
{
    // The store is closed before another connection marks its file with an unknown schema version.
    // This name is a reference to the recording's own pointer, so relaunch() hands the replacement
    // store to the new recorder.
    store.reset();
    sqlite3* db = nullptr;
    sqlite3_open((folder.path() / "tracks.sqlite").c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 99;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    store = std::make_unique<TrackStore>(folder.path() / "tracks.sqlite", hub.loop, nullptr);
    testsupport::LogCapture log;
    recording.relaunch();
    EXPECT_EQ(recorder().message(), "Tracks cannot be recorded: the track file is from a newer version of the app");
    EXPECT_TRUE(log.contains(store->error()));
    recorder().start("Refused");
    EXPECT_EQ(recorder().state(), State::Stopped);
    EXPECT_TRUE(inhibitor.calls.empty());
}

// A recording killed mid-track: the file is sound, and the next launch
// offers the track with every point the killed one had stored, to close at
// its last point or to record on into.
TEST(TrackRecorderStoreTest, ATrackKilledMidWayIsOfferedSoundAtTheNextLaunch)
{
    testsupport::TemporaryDirectory folder;
    const auto first = folder.path() / "first";
    std::filesystem::create_directories(first);
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(reports[0]);
        Hub hub;
        Recording recording(hub, first / "tracks.sqlite");
        recording.recorder->start("Cut off");
        // This loop does not return into the test: it ends by the parent's signal or by _exit(),
        // which skips the exit handlers inherited from the parent. Fixes come 10 m and one second
        // apart, so the counter gives both the points and the seconds recorded.
        for (int stored = 1;; ++stored) {
            hub.walk({fixAt(stored * 10)});
            if (stored % 50 == 0) {
                recording.store->flush();
                if (write(reports[1], &stored, sizeof stored) != sizeof stored)
                    _exit(1);
            }
        }
    }
    // With the parent's copy of the write end closed, read() returns 0 if the child dies early,
    // and the loop below ends instead of hanging. It takes six reports, 50 to 300. The child goes
    // on storing until it is killed, hence the later checks for at least that many points.
    close(reports[1]);
    int stored = 0;
    while (stored < 300 && read(reports[0], &stored, sizeof stored) == sizeof stored) {}
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(reports[0]);
    ASSERT_GE(stored, 300);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((first / "tracks.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    // A copy for a second launch that resumes instead.
    ASSERT_EQ(sqlite3_exec(db, ("VACUUM INTO '" + (folder.path() / "second.sqlite").string() + "'").c_str(), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    Hub hub;
    {
        // In a scope of its own, so that this recorder is withdrawn from the hub before the second
        // recording registers there.
        Recording closing(hub, first / "tracks.sqlite");
        const auto offered = closing.recorder->unfinishedTrack();
        ASSERT_TRUE(offered);
        EXPECT_EQ(offered->name, "Cut off");
        EXPECT_GE(offered->points, stored);
        closing.relaunch();  // the user chose nothing: closed
        closing.store->flush();
        const TrackStore::TrackSummary closed = closing.store->tracks().front();
        EXPECT_GE(closed.end, kStart + seconds{stored});
        EXPECT_EQ(closed.end, closing.store->track(closed.id).segments.back().back().time);
    }
    Recording resuming(hub, folder.path() / "second.sqlite");
    resuming.recorder->resumeUnfinished();
    EXPECT_EQ(resuming.recorder->state(), State::Recording);
    // Points 10 m apart in a line make one step fewer than there are points: 301 of them give 3000
    // m, with 3 m of tolerance.
    const double walked = (resuming.recorder->track().segments[0].size() - 1) * 10.0;
    EXPECT_NEAR(resuming.recorder->figures().length, walked, walked * 1e-3);
    hub.walk({fixAt(-500)});
    resuming.store->flush();
    EXPECT_EQ(resuming.store->track(1).segments.size(), 2u);
}
