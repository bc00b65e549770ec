/*
 * Drives track recording, waypoint marking and the track list through the buttons, menus and
 * dialogs a user would tap, then checks the recorder, the store and the map's layer. The fixtures
 * build on one another: the first launches the screen over a real track store in the test's home
 * folder, and others add the marking dialog or a filled list. Time is under the tests' control
 * through `now` and the loop. Store contents are mostly read after `flush()`, and menu items are
 * mostly chosen by title.
 */
#include "MainScreenFixture.h"
#include "RecordingDesktop.h"
#include "TrackFixture.h"
#include "tests/support/TapAreas.h"
#include "tests/support/TouchScreen.h"
#include "tracks/GpxReader.h"
#include "tracks/TrackGpx.h"
#include "ui/logic/ReadoutTexts.h"
#include "ui/main/ShareDialog.h"

#include <QLineEdit>

#include <sqlite3.h>

namespace {

using namespace std::chrono;
using State = TrackRecorder::State;

// A missing sheet gives an empty list, so a menu that failed to open shows up as a failed
// comparison instead of a crash.
std::vector<QString> titlesOf(const ActionSheet* sheet)
{
    return sheet ? sheet->buttonTitles() : std::vector<QString>{};
}

class TrackScreensTest : public MainScreenTest {
protected:
    // The order matters: the parts refer to the store and recorder inside `tracks`, and the screen
    // has to find them when it launches. The map tab is opened last because the track button used
    // by the helpers is on it.
    void launchWithTracks()
    {
        tracks.emplace(home, loop, [this] { return now; });
        trackParts.emplace(tracks->parts());
        launch();
        vc->setShareDesktop(desktop);
        views().btnMap->tap();
    }
    TrackScreens& screens() { return *vc->trackScreens(); }
    TrackRecorder& recorder() { return *tracks->recorder; }
    ActionSheet* openTrackMenu()
    {
        views().btnTrack->tap();
        return screens().recording().presentedSheet();
    }
    // Finds the item by its title, so its place in the menu may change with the recorder's state.
    // A failed `ASSERT` leaves only this helper; the calling test goes on and reports its own
    // failures as well.
    void choose(const QString& item)
    {
        ActionSheet* menu = openTrackMenu();
        ASSERT_TRUE(menu);
        const std::vector<QString>& titles = menu->buttonTitles();
        const auto found = std::find(titles.begin(), titles.end(), item);
        ASSERT_NE(found, titles.end()) << item.toStdString();
        menu->tapButtonAtIndex(static_cast<int>(found - titles.begin()));
    }
    // Seconds pass on the loop's clock and the wall clock alike.
    void pass(seconds time)
    {
        // The wall clock moves first, so that timers run by `advance` already see the new time.
        now += time;
        loop.advance(time);
    }
    std::vector<QString> figures() const
    {
        return {views().lblTrackLength->text(), views().lblTrackDuration->text(), views().lblTrackAscent->text(),
                views().lblTrackDescent->text()};
    }

    RecordingDesktop desktop;
    std::optional<TestTracks> tracks;
};

TEST_F(TrackScreensTest, TheControlStartsPausesResumesAndStopsTheRecorder)
{
    launchWithTracks();
    EXPECT_FALSE(views().viewTrackFigures->isVisibleTo(views().root));
    // "Cancel" is the fourth entry here, which is why index 3 is tapped below to close the menu
    // with nothing started.
    const std::vector<QString> stopped = {"Start recording", "Mark waypoint", "Tracks and waypoints", "Cancel"};
    EXPECT_EQ(titlesOf(openTrackMenu()), stopped);
    screens().recording().presentedSheet()->tapButtonAtIndex(3);
    EXPECT_EQ(recorder().state(), State::Stopped);

    // The steps form one sequence: each begins in the state the one before it left, so they can't
    // be reordered or run alone. The button is selected only while recording, whereas the figures
    // also stay up during a pause.
    const struct {
        QString item;
        State state;
        bool selected;
        bool figuresShown;
        std::vector<QString> nextMenu;
    } steps[] = {
        {"Start recording",
         State::Recording,
         true,
         true,
         {"Pause recording", "Stop recording", "Mark waypoint", "Tracks and waypoints", "Cancel"}},
        {"Pause recording",
         State::Paused,
         false,
         true,
         {"Resume recording", "Stop recording", "Mark waypoint", "Tracks and waypoints", "Cancel"}},
        {"Resume recording",
         State::Recording,
         true,
         true,
         {"Pause recording", "Stop recording", "Mark waypoint", "Tracks and waypoints", "Cancel"}},
        {"Stop recording", State::Stopped, false, false, stopped},
    };
    for (const auto& step : steps) {
        choose(step.item);
        EXPECT_EQ(recorder().state(), step.state) << step.item.toStdString();
        EXPECT_EQ(views().btnTrack->isSelected(), step.selected) << step.item.toStdString();
        EXPECT_EQ(views().viewTrackFigures->isVisibleTo(views().root), step.figuresShown) << step.item.toStdString();
        ActionSheet* menu = openTrackMenu();
        EXPECT_EQ(titlesOf(menu), step.nextMenu) << step.item.toStdString();
        // Closes the menu opened just for the comparison, so the next step opens a new one.
        menu->tapButtonAtIndex(menu->cancelButtonIndex());
    }
    tracks->store.flush();
    const std::vector<TrackStore::TrackSummary> stored = tracks->store.tracks();
    // One track and not two: resuming after the pause goes on with the same one.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "Track 2025-12-20 13:00");
    EXPECT_TRUE(stored[0].end);
}

// The figures follow each fix in the unit system shown, and the time ticks
// on between fixes while recording, not while paused.
TEST_F(TrackScreensTest, FiguresFollowTheRecorderInTheUnitSystem)
{
    launchWithTracks();
    choose("Start recording");
    tracks->fix(46, 8, 500);
    pass(seconds(2));
    // 0.001 degrees of latitude is about 111 m, or 364 feet. The altitude stays at 500, so neither
    // climb nor descent is counted.
    tracks->fix(46.001, 8, 500);
    // A first launch shows imperial units.
    EXPECT_EQ(figures(), (std::vector<QString>{"364 feet", "0:00:02", "0 ft", "0 ft"}));
    views().btnImperial->tap();
    // The button redraws the figures already on the screen, as no fix arrives between the two
    // checks.
    EXPECT_EQ(figures(), (std::vector<QString>{"111 m", "0:00:02", "0 m", "0 m"}));

    // Together with the 2 seconds already passed this makes 3661, which is 1 hour, 1 minute and 1
    // second. No fix arrives meanwhile, so the ticking clock alone moves the text.
    pass(seconds(3661 - 2));
    EXPECT_EQ(views().lblTrackDuration->text(), "1:01:01");
    choose("Pause recording");
    pass(seconds(30));
    // The 30 paused seconds are not added.
    EXPECT_EQ(views().lblTrackDuration->text(), "1:01:01");
}

TEST(TrackFigureTextsTest, DurationsAndClimbs)
{
    // Hours are not padded and run on past a day: 90061 = 25 x 3600 + 60 + 1 reads "25:01:01". A
    // negative duration reads as zero.
    const std::pair<seconds, const char*> durations[] = {
        {seconds(0), "0:00:00"},      {seconds(59), "0:00:59"},     {seconds(600), "0:10:00"},
        {seconds(86399), "23:59:59"}, {seconds(90061), "25:01:01"}, {seconds(-5), "0:00:00"},
    };
    for (const auto& [duration, text] : durations)
        EXPECT_EQ(ReadoutTexts::trackDurationText(duration), text) << duration.count();
    // The flag selects metres, rounded to whole ones. Without it the metres are turned into feet:
    // 100 x 3.28 gives 328.
    EXPECT_EQ(ReadoutTexts::climbText(120.4, true), "120 m");
    EXPECT_EQ(ReadoutTexts::climbText(100, false), "328 ft");
}

// A track cut off by a crash is offered at launch: "Resume" records on into
// it, "Close" (the cancel button) ends it.
TEST_F(TrackScreensTest, ACutOffTrackIsResumedOrClosedAsChosen)
{
    // The answer is the index of the button tapped, 0 for "Close" and 1 for "Resume". Each round
    // has a folder of its own, so the second does not meet the track settled in the first.
    for (const int answer : {0, 1}) {
        const testsupport::TemporaryDirectory place("fieldcompass-cut-off");
        {
            // The inner scope stands for the crash: this store goes away without `endTrack`, so
            // the track has no end, and it is gone before the next store opens the same file.
            TrackStore crashed(place.path() / "tracks.sqlite", loop, [](std::string) {});
            const TrackStore::Id id = crashed.beginTrack("Ridge", now - minutes(20));
            crashed.addPoint(id, 0, {now - minutes(19), 46, 8, 500, 5, 1, 0});
        }
        tracks.reset();
        trackParts.reset();
        vc.reset();
        // Opened over this round's folder and not `home`, so that the new recorder finds the
        // cut-off track.
        tracks.emplace(place.path(), loop, [this] { return now; });
        trackParts.emplace(tracks->parts());
        launch();
        AlertView* alert = screens().recording().presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Unfinished track");
        EXPECT_EQ(alert->message(), "\"Ridge\" was cut off before it was stopped. Resume it?");
        EXPECT_EQ(alert->buttonTitles(), (std::vector<QString>{"Close", "Resume"}));
        alert->tapButtonAtIndex(answer);
        EXPECT_EQ(recorder().state(), answer == 1 ? State::Recording : State::Stopped) << answer;
        EXPECT_EQ(views().btnTrack->isSelected(), answer == 1);
        tracks->store.flush();
        // A resumed track still counts as unfinished because it is being recorded; closing it gave
        // it an end.
        EXPECT_EQ(tracks->store.unfinishedTrack().has_value(), answer == 1);
        // Drops the screen while the tracks it refers to still exist. The next round can then
        // replace them and launch anew.
        vc.reset();
        hub.reset();
    }
}

TEST_F(TrackScreensTest, TheRecordersMessageIsShownOnce)
{
    sqlite3* db = nullptr;
    // The database is made by hand before the store opens it, and carries a schema version the
    // store does not accept. That leaves the recorder with a message to show at launch.
    ASSERT_EQ(sqlite3_open((home / "tracks.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE future(x); PRAGMA user_version = 99;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    launchWithTracks();
    AlertView* alert = screens().recording().presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message().toStdString(), recorder().message());
    alert->tapButtonAtIndex(0);
    // Starting is still offered in the menu but has no effect without a usable store, and the
    // message does not come up a second time.
    choose("Start recording");
    EXPECT_EQ(recorder().state(), State::Stopped);
    EXPECT_FALSE(screens().recording().presentedAlert());
}

class WaypointMarkTest : public TrackScreensTest {
protected:
    EntryDialog* markDialog()
    {
        choose("Mark waypoint");
        return screens().presentedEntry();
    }
    // Marks may still be waiting to be written, so the store is flushed before it is read.
    std::vector<TrackStore::StoredWaypoint> stored()
    {
        tracks->store.flush();
        return tracks->store.waypoints();
    }
};

// The map moved away from the user: the waypoint is the map's centre, named
// and noted, at the time of marking, on the track being recorded.
TEST_F(WaypointMarkTest, MarksTheMapsCentreWithNameNoteAndTime)
{
    launchWithTracks();
    // Recording starts before the mark, so that the waypoint has a track to belong to.
    choose("Start recording");
    // Sets the centre to a known place, which is what the stored coordinates are compared with
    // below.
    views().map->setCenterCoordinate({46.5, 7.25}, false);
    loop.runPending();
    EntryDialog* dialog = markDialog();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->fields().size(), 2u);
    // The spaces around the name are there to be trimmed: it is stored as "Spring".
    dialog->fields()[0]->setText("  Spring ");
    dialog->fields()[1]->setText("cold water");
    ASSERT_TRUE(dialog->tapButton("Mark"));
    const std::vector<TrackStore::StoredWaypoint> marked = stored();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].track, recorder().trackId());
    EXPECT_EQ(marked[0].waypoint.name, "Spring");
    EXPECT_EQ(marked[0].waypoint.note, "cold water");
    EXPECT_EQ(marked[0].waypoint.point.time, now);
    EXPECT_NEAR(marked[0].waypoint.point.latitude, 46.5, 1e-9);
    EXPECT_NEAR(marked[0].waypoint.point.longitude, 7.25, 1e-9);
    // Both maps mark it.
    ASSERT_EQ(vc->trackLayer().waypoints().size(), 1u);
    EXPECT_EQ(vc->trackLayer().waypoints()[0], marked[0].waypoint);
}

// The map near the user (a few points off its centre) marks the user's
// position; moved away a fingertip or more, it marks the map's centre.
TEST_F(WaypointMarkTest, MarksTheUsersPositionWhileTheMapShowsItNearItsCentre)
{
    launchWithTracks();
    // Delivers the fix to each scripted source, so the test need not know which of them the map
    // listens to.
    for (platform::ScriptedLocationSource* source : sources)
        source->deliverFix({.latitude = 47.37, .longitude = 8.54, .horizontalAccuracy = 5});
    loop.advance(milliseconds(1500));
    const MercatorCamera& camera = views().map->mercator();
    const QPointF user = camera.pointForCoordinate({47.37, 8.54});
    const struct {
        double pointsAway;
        bool user;
    } cases[] = {{0, true}, {15, true}, {30, false}, {500, false}};
    for (const auto& c : cases) {
        views().map->setCenterCoordinate(camera.coordinateForPoint(user + QPointF(0, c.pointsAway)), false);
        loop.runPending();
        // Read back from the map after the move, so the expected place is the centre it really
        // took and not the one asked for.
        const MapCoordinate centre = views().map->centerCoordinate();
        EntryDialog* dialog = markDialog();
        ASSERT_TRUE(dialog);
        dialog->fields()[0]->setText("Here");
        dialog->tapButton("Mark");
        // Waypoints from earlier rounds stay in the store; the last one is the one just marked.
        const TrackPoint marked = stored().back().waypoint.point;
        const MapCoordinate expected = c.user ? MapCoordinate{47.37, 8.54} : centre;
        EXPECT_NEAR(marked.latitude, expected.latitude, 1e-9) << c.pointsAway;
        EXPECT_NEAR(marked.longitude, expected.longitude, 1e-9) << c.pointsAway;
    }
}

TEST_F(WaypointMarkTest, CancelOrNoNameStoresNothing)
{
    launchWithTracks();
    EntryDialog* dialog = markDialog();
    ASSERT_TRUE(dialog);
    dialog->fields()[1]->setText("a note without a name");
    // A note alone is not enough: without a name nothing is stored.
    dialog->tapButton("Mark");
    // Fetched anew, since choosing the menu item again presents another dialog and the old pointer
    // must not be used.
    dialog = markDialog();
    ASSERT_TRUE(dialog);
    dialog->fields()[0]->setText("Hut");
    dialog->tapButton("Cancel");
    EXPECT_TRUE(stored().empty());
}

// A list of two tracks and a waypoint, shown from the map tab.
class TrackListTest : public TrackScreensTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the launch on the next line relies on what it
        // prepares.
        TrackScreensTest::SetUp();
        launchWithTracks();
        TrackStore& store = tracks->store;
        // Starts three hours back while "Other" starts one hour back, so the newest-first order
        // differs from the order of adding.
        walk = store.beginTrack("Lake loop", now - hours(3));
        store.addPoint(walk, 0, {now - hours(3), 46.1, 8.1, 410.5, 4, 1.2, 90});
        store.addPoint(walk, 0, {now - hours(3) + minutes(1), 46.101, 8.1, 412, 5, 1.1, 0});
        // Goes into segment 1, after two points in segment 0, and leaves out altitude, speed and
        // course. The GPX test depends on both: the gap between segments and the missing values
        // have to survive writing and reading.
        store.addPoint(walk, 1, {now - hours(2), 46.102, 8.102, std::nullopt, 6, std::nullopt, std::nullopt});
        store.endTrack(walk, now - hours(2));
        // Tied to the walk, so sharing that track is expected to carry this waypoint along.
        hut = store.addWaypoint({0,
                                 walk,
                                 {},
                                 {"Hut",
                                  "closed on Mondays",
                                  {now - hours(2), 46.2, 8.2, 1500, std::nullopt, std::nullopt, std::nullopt}}});
        // Has no points on purpose; going back to its start has to end in a message.
        const TrackStore::Id other = store.beginTrack("Other", now - hours(1));
        store.endTrack(other, now - hours(1));
        // Opened last, once everything it is to list has been stored.
        choose("Tracks and waypoints");
    }
    TrackListPresenter& list() { return screens().list(); }
    // The row's menu opened.
    ActionSheet* openRow(const QString& name)
    {
        // Returns null both when no list is up and when no row has the name, so callers check the
        // result before they use it.
        TrackListView* shown = list().presentedList();
        if (!shown)
            return nullptr;
        for (PointButton* row : shown->rowButtons())
            if (row->title() == name) {
                row->tap();
                return list().presentedSheet();
            }
        return nullptr;
    }
    // Works like `choose`, but on the menu of one row; names should be unique, since the first row
    // with a matching title is taken.
    void chooseInRow(const QString& name, const QString& item)
    {
        ActionSheet* menu = openRow(name);
        ASSERT_TRUE(menu) << name.toStdString();
        const std::vector<QString>& titles = menu->buttonTitles();
        const auto found = std::find(titles.begin(), titles.end(), item);
        ASSERT_NE(found, titles.end()) << item.toStdString();
        menu->tapButtonAtIndex(static_cast<int>(found - titles.begin()));
    }
    std::vector<QString> rows() const
    {
        std::vector<QString> names;
        // Goes through the controller because `screens()` and `list()` are not const. A list must
        // be on the screen, as its pointer is used unchecked.
        for (PointButton* row : vc->trackScreens()->list().presentedList()->rowButtons())
            names.push_back(row->title());
        return names;
    }

    TrackStore::Id walk = 0;
    TrackStore::Id hut = 0;
};

TEST_F(TrackListTest, ListsTracksNewestFirstThenWaypointsWithTheirMenus)
{
    ASSERT_TRUE(list().presentedList());
    EXPECT_EQ(rows(), (std::vector<QString>{"Other", "Lake loop", "Hut"}));
    // Shown, for the scrolling list to lay out its rows.
    views().root->show();
    EXPECT_EQ(overlappingTapAreas(*list().presentedList()), std::vector<std::string>{});
    EXPECT_EQ(tapAreasSmallerThan(*list().presentedList(), 44), std::vector<std::string>{});
    EXPECT_EQ(titlesOf(openRow("Lake loop")),
              (std::vector<QString>{"Back to start", "Rename", "Share", "Export GPX", "Delete", "Cancel"}));
    // Index 5 is "Cancel" for a track. A waypoint's menu lacks "Export GPX", so there the same
    // button has index 4.
    list().presentedSheet()->tapButtonAtIndex(5);
    EXPECT_EQ(titlesOf(openRow("Hut")), (std::vector<QString>{"Go to", "Rename", "Share", "Delete", "Cancel"}));
    list().presentedSheet()->tapButtonAtIndex(4);
    list().presentedList()->btnClose()->tap();
    EXPECT_FALSE(list().presentedList());
}

// A finger dragged over the rows scrolls them and opens no menu; one that
// stays put taps its row.
TEST_F(TrackListTest, AFingerScrollsTheRowsOrTapsOne)
{
    // Thirty more rows make the list longer than the screen, so the drag below has room to scroll.
    for (int i = 0; i < 30; ++i)
        tracks->store.addWaypoint({0, std::nullopt, {}, {"Cairn " + std::to_string(i), {}, {}}});
    // Shows the list again so that it includes the rows just added.
    list().show();
    views().root->show();
    TrackListView& shown = *list().presentedList();
    // Maps each row into the list's coordinates, so the answer follows the scrolling. It is null
    // when no row lies under the point.
    const auto rowAt = [&](QPoint at) -> PointButton* {
        for (PointButton* row : shown.rowButtons())
            if (QRect(row->mapTo(&shown, QPoint()), row->size()).contains(at))
                return row;
        return nullptr;
    };
    const QPoint finger(40, 300);
    PointButton* before = rowAt(finger);
    ASSERT_TRUE(before);
    const int top = before->mapTo(&shown, QPoint()).y();
    // Each of these statements sends its event when the temporary ends, so press, both moves and
    // release arrive one after another as from a real finger.
    QTest::touchEvent(&shown, touchScreen()).press(0, finger);
    QTest::touchEvent(&shown, touchScreen()).move(0, finger - QPoint(0, 20));
    QTest::touchEvent(&shown, touchScreen()).move(0, finger - QPoint(0, 150));
    QTest::touchEvent(&shown, touchScreen()).release(0, finger - QPoint(0, 150));
    // The rows move by the full 150, so the first 20 points that reveal the drag are not lost.
    EXPECT_EQ(before->mapTo(&shown, QPoint()).y(), top - 150);
    EXPECT_FALSE(list().presentedSheet());

    // Looked up again, because another row lies under the finger after the scroll.
    PointButton* tapped = rowAt(finger);
    ASSERT_TRUE(tapped);
    QTest::touchEvent(&shown, touchScreen()).press(0, finger);
    // A wobble of 2 by 4 points still counts as a tap.
    QTest::touchEvent(&shown, touchScreen()).move(0, finger + QPoint(2, 4));
    QTest::touchEvent(&shown, touchScreen()).release(0, finger + QPoint(2, 4));
    ASSERT_TRUE(list().presentedSheet());
    EXPECT_EQ(list().presentedSheet()->title(), tapped->title());
}

TEST_F(TrackListTest, GoToAndBackToStartHandTheirPlaceOnAndCloseTheList)
{
    std::vector<std::pair<std::string, MapCoordinate>> goTos;
    vc->setGoToAction([&](const std::string& name, MapCoordinate place) { goTos.push_back({name, place}); });
    chooseInRow("Hut", "Go to");
    // Going to a place closes the list, which is why it is shown again before each further choice.
    EXPECT_FALSE(list().presentedList());
    EXPECT_EQ(vc->trackLayer().goTo(), (MapCoordinate{46.2, 8.2}));
    list().show();
    chooseInRow("Lake loop", "Back to start");
    EXPECT_EQ(vc->trackLayer().shown().start(), (MapCoordinate{46.1, 8.1})) << "the track gone back along is drawn";
    list().show();
    chooseInRow("Other", "Back to start");
    // Two and not three: the choice on "Other" ends in the alert and hands no place on.
    ASSERT_EQ(goTos.size(), 2u);
    EXPECT_EQ(goTos[0].first, "Hut");
    EXPECT_EQ(goTos[0].second, (MapCoordinate{46.2, 8.2}));
    EXPECT_EQ(goTos[1].first, "Lake loop");
    // The walk's first stored point is handed on, not its latest.
    EXPECT_EQ(goTos[1].second, (MapCoordinate{46.1, 8.1}));
    // A track without points has no start to go back to.
    ASSERT_TRUE(list().presentedAlert());
    EXPECT_EQ(list().presentedAlert()->message(), "This track has no points.");
}

TEST_F(TrackListTest, RenamesATrackAndAWaypointWithItsNote)
{
    chooseInRow("Lake loop", "Rename");
    EntryDialog* dialog = list().presentedEntry();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fields()[0]->text(), "Lake loop");
    dialog->fields()[0]->setText("Lake loop, clockwise");
    dialog->tapButton("Rename");
    chooseInRow("Hut", "Rename");
    dialog = list().presentedEntry();
    // A waypoint's dialog has the note as its second field, filled in with the stored text.
    ASSERT_EQ(dialog->fields().size(), 2u);
    EXPECT_EQ(dialog->fields()[1]->text(), "closed on Mondays");
    dialog->fields()[0]->setText("Alpine hut");
    dialog->fields()[1]->setText("open daily");
    dialog->tapButton("Rename");
    // An empty name keeps the old one.
    chooseInRow("Other", "Rename");
    // Blanks alone count as an empty name, so "Other" is still listed under its old name below.
    list().presentedEntry()->fields()[0]->setText("   ");
    list().presentedEntry()->tapButton("Rename");

    EXPECT_EQ(rows(), (std::vector<QString>{"Other", "Lake loop, clockwise", "Alpine hut"}));
    // The map's copy has to follow the rename as well, not only the store and the list.
    ASSERT_EQ(vc->trackLayer().waypoints().size(), 1u);
    EXPECT_EQ(vc->trackLayer().waypoints()[0].name, "Alpine hut");
    EXPECT_EQ(tracks->store.waypoints()[0].waypoint.note, "open daily");
}

TEST_F(TrackListTest, DeleteAsksFirstAndCancelKeeps)
{
    chooseInRow("Lake loop", "Delete");
    AlertView* ask = list().presentedAlert();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->title(), "Delete track?");
    EXPECT_EQ(ask->buttonTitles(), (std::vector<QString>{"Cancel", "Delete"}));
    // The question is still open at this point; flushing first makes sure that a deletion made too
    // early would be seen.
    tracks->store.flush();
    EXPECT_EQ(tracks->store.tracks().size(), 2u);
    ask->tapButtonAtIndex(0);
    EXPECT_EQ(rows(), (std::vector<QString>{"Other", "Lake loop", "Hut"}));

    chooseInRow("Lake loop", "Delete");
    list().presentedAlert()->tapButtonAtIndex(1);
    // The waypoint belonged to the deleted walk and still has its row, so deleting a track leaves
    // its waypoints in place.
    chooseInRow("Hut", "Delete");
    EXPECT_EQ(list().presentedAlert()->title(), "Delete waypoint?");
    list().presentedAlert()->tapButtonAtIndex(1);
    EXPECT_EQ(rows(), std::vector<QString>{"Other"});
    EXPECT_TRUE(tracks->store.waypoints().empty());
    EXPECT_TRUE(vc->trackLayer().waypoints().empty());
    // One track is left, so the text for an empty list must not appear.
    EXPECT_TRUE(list().presentedList()->lblEmpty()->isHidden());
}

// Shared and exported, a track is one GPX file of it and its waypoints that
// reads back as stored.
TEST_F(TrackListTest, ShareAndExportWriteTheTrackWithItsWaypoints)
{
    // Built from the store before anything is written, so both files are compared with the stored
    // data itself.
    GpxData expected;
    expected.tracks.push_back(tracks->store.track(walk));
    expected.waypoints.push_back(tracks->store.waypoints()[0].waypoint);
    // Makes sure the data really has the gap between segments that the files must keep.
    ASSERT_EQ(expected.tracks[0].segments.size(), 2u);

    chooseInRow("Lake loop", "Share");
    ShareDialog* dialog = vc->presentedShareDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->file());
    EXPECT_EQ(dialog->windowTitle(), "Share track");
    EXPECT_EQ(*dialog->file(), home / "cache" / "fieldcompass" / "share" / "Lake loop.gpx");
    GpxReader::Result shared = GpxReader::readFile(*dialog->file());
    EXPECT_EQ(shared.error, "");
    EXPECT_EQ(shared.data, expected);

    const std::filesystem::path exported = home / "out" / "walk.gpx";
    // The folder is made beforehand, so that the export has somewhere to write.
    std::filesystem::create_directories(exported.parent_path());
    // A second presenter with its own file chooser, which checks the suggested name and answers
    // with a fixed path, so no real dialog is needed. The other callbacks are left empty.
    TrackListPresenter presenter(services, views(), tracks->store,
                                 {{},
                                  {},
                                  [&](bool save, const std::string& suggested) {
                                      EXPECT_TRUE(save);
                                      EXPECT_EQ(suggested, "Lake loop.gpx");
                                      return std::optional(exported);
                                  },
                                  {},
                                  {}});
    presenter.show();
    for (PointButton* row : presenter.presentedList()->rowButtons())
        if (row->title() == "Lake loop")
            row->tap();
    // Index 3 is "Export GPX" in a track's menu.
    presenter.presentedSheet()->tapButtonAtIndex(3);
    EXPECT_EQ(GpxReader::readFile(exported).data, expected);
    EXPECT_EQ(presenter.presentedAlert()->message(), QString::fromStdString("Saved as " + exported.string()));
}

// What a file holds comes in whole, routes as tracks, unnamed ones named for
// the file; a file the reader refuses leaves the store as it was.
TEST_F(TrackListTest, ImportStoresTheFilesContentAndSaysWhatCameIn)
{
    // Captured by reference in the chooser below, so `import` has to set it before it taps the
    // button.
    std::filesystem::path chosen;
    int changes = 0;
    TrackListPresenter presenter(services, views(), tracks->store,
                                 {{},
                                  {},
                                  [&](bool save, const std::string&) {
                                      EXPECT_FALSE(save);
                                      return std::optional(chosen);
                                  },
                                  [&] { ++changes; },
                                  {}});
    // Runs one whole import and returns the text of the alert, or "no message" when none came up.
    const auto import = [&](const std::filesystem::path& file) {
        chosen = file;
        presenter.show();
        presenter.presentedList()->btnImport()->tap();
        return presenter.presentedAlert() ? presenter.presentedAlert()->message().toStdString() : "no message";
    };
    EXPECT_EQ(import(FIXTURES_DIR "/gpx/import-mixed.gpx"), "3 tracks, 2 waypoints imported; 1 point left out");
    EXPECT_EQ(changes, 1);
    // `rfind` from position 0 matches only at the start, so this checks the beginning of the
    // message and leaves the reader's reason open.
    EXPECT_EQ(import(FIXTURES_DIR "/gpx/PROVENANCE.md").rfind("Nothing was imported: ", 0), 0u);

    tracks->store.flush();
    // Keyed by name for the lookups below, which works only while the names are all different.
    std::map<std::string, TrackStore::TrackSummary> stored;
    for (const TrackStore::TrackSummary& track : tracks->store.tracks())
        stored[track.name] = track;
    // Two tracks from the set-up and three from the file; the refused file added none.
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored["Col walk"].start, sys_days{2026y / July / 4} + 7h);
    EXPECT_EQ(stored["Col walk"].end, sys_days{2026y / July / 4} + 7h + 2min);
    EXPECT_EQ(stored["Col walk"].points, 2);
    // The unnamed track is called after the file without its extension, and its start is the time
    // of the import.
    EXPECT_EQ(stored["import-mixed"].start, now);
    EXPECT_EQ(stored["Road to the col"].points, 2);
    // "Hut" from the set-up and two from the file. The imported one checked below belongs to no
    // track.
    EXPECT_EQ(tracks->store.waypoints().size(), 3u);
    EXPECT_EQ(tracks->store.waypoints()[1].waypoint.name, "Spring");
    EXPECT_FALSE(tracks->store.waypoints()[1].track);
}

}  // namespace
