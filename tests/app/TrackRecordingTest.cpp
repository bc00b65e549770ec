/*
 * Points the documents folder at a path that does not exist yet, builds TrackRecording on it and
 * checks that the track file appears, that recording holds the sleep inhibitor and that the
 * started track is listed.
 */
#include "app/TrackRecording.h"
#include "tests/support/FakeSleepInhibitor.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <filesystem>

// A first launch finds no data folder: the store makes its file there.
TEST(TrackRecordingTest, TheStoreIsTheTrackFileOfTheDataFolder)
{
    testsupport::TemporaryDirectory home;
    testsupport::TestServices fakes;
    fakes.services.folders.documents = home.path() / "data" / "fieldcompass";
    testsupport::FakeSleepInhibitor inhibitor;
    TrackRecording tracks(fakes.services, inhibitor);
    EXPECT_TRUE(tracks.store().isOpen()) << tracks.store().error();
    EXPECT_TRUE(std::filesystem::exists(home.path() / "data" / "fieldcompass" / "tracks.sqlite"));

    tracks.recorder().start("Wired");
    EXPECT_TRUE(inhibitor.isHeld());
    // Flushed before the count, so that the track just started is in the store.
    tracks.store().flush();
    EXPECT_EQ(tracks.store().tracks().size(), 1u);
}
