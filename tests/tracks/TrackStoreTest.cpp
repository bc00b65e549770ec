/*
 * Checks the track store against its SQLite file: what was stored must survive a new launch, a
 * kill and a full disk, and a file of a newer schema must stay untouched. The fixture keeps one
 * path and a manual run loop, and open() puts a new store on that path as a launch would. Results
 * are read back through the store or, with query(), through a second connection that sees just
 * what has reached the file, so writes are flushed or the store is closed first.
 */
#include "platform/ManualRunLoop.h"
#include "tests/support/FileText.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TemporaryDirectory.h"
#include "tracks/TrackSchema.h"
#include "tracks/TrackStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

using namespace std::chrono;

const sys_time<milliseconds> kStart = sys_days{2027y / January / 3} + 9h;

// Sets each field and makes time, latitude and altitude depend on the second, so that a lost or
// swapped value fails the comparison: pointAt(60) is at latitude 47.0006 and altitude 1260.
TrackPoint pointAt(int second)
{
    return {kStart + seconds{second}, 47 + second * 1e-5, 11.5, 1200.0 + second, 4, 1.2, 90};
}

// One answer of SQL run straight on the file, as another program would.
std::string query(const std::filesystem::path& file, const char* sql)
{
    // Gives the first column of the first row, or "(none)" if the SQL fails or finds no row. The
    // text belongs to the statement, so it is copied before the statement is finalized.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string answer = "(none)";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return answer;
}

class TrackStoreTest : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory folder;
    std::filesystem::path file = folder.path() / "tracks.sqlite";
    platform::ManualRunLoop loop;
    std::vector<std::string> failures;

    std::unique_ptr<TrackStore> open()
    {
        return std::make_unique<TrackStore>(file, loop, [this](std::string why) { failures.push_back(why); });
    }
};

TEST_F(TrackStoreTest, KeepsTracksAndWaypointsAcrossLaunches)
{
    TrackStore::Id walk = 0;
    {
        // This block has no flush(): closing the store at its end has to write what is still
        // waiting.
        auto store = open();
        ASSERT_TRUE(store->isOpen()) << store->error();
        walk = store->beginTrack("Morning", kStart);
        store->addPoint(walk, 0, pointAt(0));
        store->addPoint(walk, 0, {std::nullopt, -33.5, 151.25, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        store->addPoint(walk, 1, pointAt(60));
        store->renameTrack(walk, "Morning walk");
        store->endTrack(walk, kStart + 61s);
        store->addWaypoint({0, walk, "Photo-0001.jpg", {"Spring", "cold water", pointAt(30)}});
        store->addWaypoint({0, std::nullopt, "", {"Hut", "", pointAt(45)}});
    }
    auto store = open();
    const Track expected{
        "Morning walk",
        {{pointAt(0), {std::nullopt, -33.5, 151.25, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
         {pointAt(60)}}};
    EXPECT_EQ(store->track(walk), expected);
    ASSERT_EQ(store->tracks().size(), 1u);
    EXPECT_EQ(store->tracks()[0].end, kStart + 61s);
    EXPECT_EQ(store->tracks()[0].points, 3);
    EXPECT_EQ(store->unfinishedTrack(), std::nullopt);
    const auto waypoints = store->waypoints();
    ASSERT_EQ(waypoints.size(), 2u);
    EXPECT_EQ(waypoints[0].track, walk);
    EXPECT_EQ(waypoints[0].asset, "Photo-0001.jpg");
    // A waypoint keeps time, place and altitude; accuracy, speed and course come back empty.
    TrackPoint spring = pointAt(30);
    spring.accuracy = spring.speed = spring.course = std::nullopt;
    EXPECT_EQ(waypoints[0].waypoint, (Waypoint{"Spring", "cold water", spring}));

    EXPECT_EQ(store->beginTrack("Afternoon", kStart + 5h), walk + 1);
    store->deleteTrack(walk);
    store->deleteWaypoint(waypoints[1].id);
    store->renameWaypoint(waypoints[0].id, "Spring (dry)", "");
    store->flush();
    // Deleting the track takes its points along but leaves its photo waypoint, which merely loses
    // the link. The new track has no points, so the count of 0 below speaks for the deleted one.
    EXPECT_EQ(store->track(walk), Track{});
    ASSERT_EQ(store->waypoints().size(), 1u);
    EXPECT_EQ(store->waypoints()[0].track, std::nullopt);
    EXPECT_EQ(store->waypoints()[0].waypoint.name, "Spring (dry)");
    EXPECT_EQ(query(file, "SELECT count(*) FROM points"), "0");
    EXPECT_TRUE(failures.empty());
}

TEST_F(TrackStoreTest, AFreshFileIsInWalModeAtTheLatestSchema)
{
    auto store = open();
    EXPECT_EQ(query(file, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(query(file, "PRAGMA user_version"), std::to_string(trackSchemaVersion()));
}

TEST_F(TrackStoreTest, AFileOfANewerSchemaIsRefusedAndLeftAsItIs)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE future(x); PRAGMA user_version = 99;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string before = testsupport::readText(file);

    auto store = open();
    EXPECT_FALSE(store->isOpen());
    EXPECT_EQ(store->error(), "the tracks file was made by a newer version of the app (schema 99, this one knows " +
                                  std::to_string(trackSchemaVersion()) + "); it is left as it is");
    // A refused store still hands out an id, but nothing of the track may reach the file.
    EXPECT_EQ(store->beginTrack("Ignored", kStart), 1);
    store->flush();
    // Closed before the comparison, so that a write made on closing would show as well. The
    // absence of a -wal file shows that no write-ahead log was left beside the refused file.
    store.reset();
    EXPECT_EQ(testsupport::readText(file), before);
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

TEST_F(TrackStoreTest, AKilledRecorderLosesNothingItHadStoredAndLeavesASoundFile)
{
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(reports[0]);
        platform::ManualRunLoop childLoop;
        TrackStore store(file, childLoop, nullptr);
        const TrackStore::Id track = store.beginTrack("Cut off", kStart);
        for (int second = 0;; ++second) {
            store.addPoint(track, 0, pointAt(second));
            // The second numbered 49 is the fiftieth point, so 50 is reported, and after the
            // flush: a number in the pipe is never ahead of the file.
            if (second % 50 == 49) {
                store.flush();
                const int stored = second + 1;
                if (write(reports[1], &stored, sizeof stored) != sizeof stored)
                    _exit(1);
            }
        }
    }
    // Closing the parent's write end lets read() return 0 if the child dies early. The kill comes
    // after the report of 500, while the child may still be adding points, so the file can hold
    // more than was reported.
    close(reports[1]);
    int stored = 0;
    while (stored < 500 && read(reports[0], &stored, sizeof stored) == sizeof stored) {}
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(reports[0]);

    EXPECT_EQ(query(file, "PRAGMA integrity_check"), "ok");
    auto store = open();
    const auto unfinished = store->unfinishedTrack();
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(unfinished->name, "Cut off");
    EXPECT_GE(unfinished->points, stored);
}

TEST_F(TrackStoreTest, AFullDiskStopsTheWritesOnceAndKeepsWhatWasStored)
{
    const auto disk = folder.path() / "small";
    const auto kept = testsupport::onSmallDisk(disk, [&] {
        platform::ManualRunLoop childLoop;
        std::vector<std::string> said;
        TrackStore store(disk / "tracks.sqlite", childLoop, [&](std::string why) { said.push_back(why); });
        const TrackStore::Id track = store.beginTrack("Long", kStart);
        for (int second = 0; second < 10; ++second)
            store.addPoint(track, 0, pointAt(second));
        store.flush();
        testsupport::fillUp(disk);
        // Many of these writes meet the full disk, yet the list must end up with a single message.
        // The loop is run afterwards so that the message is delivered.
        for (int second = 10; second < 2000; ++second) {
            store.addPoint(track, 0, pointAt(second));
            store.flush();
        }
        childLoop.runPending();
        return said == std::vector<std::string>{"cannot store a track: database or disk is full"} &&
               store.unfinishedTrack() && store.unfinishedTrack()->points >= 10;
    });
    if (!kept)
        GTEST_SKIP() << "no mount namespace here for a full disk";
    EXPECT_TRUE(*kept);
}

}  // namespace
