/*
 * Drives a gallery over real files in a temporary library and checks what it shows, deletes and
 * reports. A test first fills the library and the cache, then opens the viewer over that cache,
 * which starts on the last item. Input goes in as direct calls, key events, mouse events or
 * touches; results are read from the viewer, the cache, the disk, the recording delegate and the
 * fake player. The player pointer is null until the viewer asks its factory for one, so it also
 * tells when that happened.
 */
#include "media/AssetCache.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TouchScreen.h"
#include "ui/camera/GalleryDeleteSheet.h"
#include "ui/camera/GalleryGridView.h"
#include "ui/camera/GalleryPhotoView.h"
#include "ui/camera/GalleryViewer.h"
#include "ui/camera/GalleryViewerDelegate.h"
#include "ui/kit/PointButton.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace mediatest;

namespace {

// Plays nothing; remembers what it was told.
class FakePlayer : public GalleryVideoPlayer {
public:
    // The parent widget owns the view, so this plain pointer is good only as long as the parent
    // lives.
    explicit FakePlayer(QWidget* parent) : view_(new QWidget(parent)) {}
    QWidget* view() override { return view_; }
    void play(const std::string& path) override { path_ = path; }
    // An empty path stands for no movie loaded; the tests read it to see that the viewer let go of
    // one.
    void stop() override { path_.clear(); }
    void togglePause() override { ++pauses; }
    std::string path() const override { return path_; }
    void setFailureAction(std::function<void()> action) override { fail = std::move(action); }

    // Holds the callback the viewer installs, so that a test can call it to act out a movie that
    // fails.
    std::function<void()> fail;
    int pauses = 0;

private:
    QWidget* view_;
    std::string path_;
};

struct RecordingDelegate : GalleryViewerDelegate {
    void galleryViewerShareFile(GalleryViewer*, const std::string& path) override { shared.push_back(path); }
    void galleryViewerDidFinish(GalleryViewer*) override { ++finished; }
    std::vector<std::string> shared;
    int finished = 0;
};

// A library of the named items, each with its thumbnail, in the cache in
// the order given; the gallery over it on a 375x667 screen.
class GalleryTest : public ::testing::Test {
protected:
    // The screen size has to be in the shared services before open() builds and lays out the
    // viewer.
    GalleryTest() { shared_.services.screen = {375, 667, 1}; }

    void addItems(const std::vector<std::string>& names)
    {
        const fs::path library = HKFileUtility::getLocalLibraryPath();
        for (const std::string& name : names) {
            const std::string path = (library / name).string();
            if (name.ends_with(".m4v"))
                fs::copy_file(fixture("video-h264-aac-1s-1080x720.mp4"), path);
            else
                writeJpeg(path, 40, 60);
            // The thumbnail lies beside its item under the full name plus a suffix, as in
            // 2.m4v.thumb; the delete test looks for the same name.
            writeJpeg(path + ".thumb", 20, 30);
            cache.addPathToAssetPaths(path);
        }
    }

    GalleryViewer& open()
    {
        // Forgets the player of the former viewer, which is about to be replaced, so that a
        // non-null pointer later means this viewer made one.
        player = nullptr;
        viewer = std::make_unique<GalleryViewer>(cache, delegate, [this](QWidget* parent) {
            auto made = std::make_unique<FakePlayer>(parent);
            // Ownership passes to the viewer with the return; the fixture keeps only a plain
            // pointer for looking in.
            player = made.get();
            return made;
        });
        viewer->setFrame({0, 0, 375, 667});
        return *viewer;
    }

    static std::string nameOf(const std::string& path) { return fs::path(path).filename().string(); }

    std::vector<std::string> cachedNames() const
    {
        std::vector<std::string> names;
        for (const std::string& path : cache.allAssetPathsCache())
            names.push_back(nameOf(path));
        return names;
    }

    // The viewer's first child of that class (its views carry no Q_OBJECT).
    template <typename View>
    View* child() const
    {
        // Only direct children are searched, and null comes back when none matches, so callers
        // assert on the result first.
        for (QObject* object : viewer->children())
            if (auto* view = dynamic_cast<View*>(object))
                return view;
        return nullptr;
    }

    // Needs a shown item: with an empty library shownItem() is null and must not be dereferenced
    // here.
    std::string shownName() const { return nameOf(viewer->list().shownItem()->path); }

    void key(int code)
    {
        // sendEvent delivers at once, so the effects can be checked as soon as this returns.
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer.get(), &press);
    }

    void drag(QPointF from, QPointF to)
    {
        // Just a press and a release, with no moves between: the distance between the two points
        // decides whether the viewer sees a swipe or a tap.
        QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer.get(), &release);
    }

    // A finger on the touch screen, sliding in steps as a finger does.
    void swipe(QPointF from, QPointF to)
    {
        // Touches are sent through the widget's window, so the viewer has to be shown first.
        viewer->show();
        QTest::touchEvent(viewer.get(), touchScreen()).press(0, from.toPoint());
        // Each temporary sequence sends its event when it is destroyed at the end of the
        // statement, so the moves arrive one by one: from x 100 to 250 at about 138, 175, 213 and
        // 250.
        for (double part : {0.25, 0.5, 0.75, 1.0})
            QTest::touchEvent(viewer.get(), touchScreen()).move(0, (from + (to - from) * part).toPoint());
        QTest::touchEvent(viewer.get(), touchScreen()).release(0, to.toPoint());
    }

    static void writeJpeg(const std::string& path, int width, int height)
    {
        const std::vector<uint8_t> bytes = makeJpeg(width, height);
        writeBytes(path, std::string(bytes.begin(), bytes.end()));
    }

    // The order of the members matters: the shared folders need the temporary one, and the viewer
    // comes last so that it is destroyed while the cache and the delegate it works with still
    // exist.
    testsupport::TemporaryDirectory folder_{"gallery-test"};
    testsupport::SharedFolders shared_{folder_.path()};
    AssetCache cache;
    RecordingDelegate delegate;
    FakePlayer* player = nullptr;
    std::unique_ptr<GalleryViewer> viewer;
};

}  // namespace

TEST_F(GalleryTest, OpensOnTheLastItemWithEveryThumbnailInTheOverview)
{
    addItems({"1.jpeg", "2.m4v", "3.jpeg"});
    GalleryViewer& gallery = open();

    EXPECT_EQ(gallery.mode(), GalleryViewer::Mode::Single);
    EXPECT_EQ(shownName(), "3.jpeg");
    EXPECT_EQ(gallery.title(), "3 of 3");
    ASSERT_EQ(gallery.overview().tileCount(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_FALSE(gallery.overview().tile(index)->image().isNull()) << index;
        // Index 1 is 2.m4v, the one movie among the three.
        EXPECT_EQ(gallery.overview().tile(index)->showsPlayMarker(), index == 1) << index;
    }

    gallery.showOverview();
    EXPECT_EQ(gallery.mode(), GalleryViewer::Mode::Overview);
    gallery.openItem(0);
    EXPECT_EQ(gallery.mode(), GalleryViewer::Mode::Single);
    EXPECT_EQ(shownName(), "1.jpeg");
}

TEST_F(GalleryTest, AnEmptyLibraryOpensOnAnEmptyOverview)
{
    GalleryViewer& gallery = open();
    EXPECT_EQ(gallery.mode(), GalleryViewer::Mode::Overview);
    EXPECT_EQ(gallery.overview().tileCount(), 0u);
    EXPECT_EQ(gallery.list().shownItem(), nullptr);

    // With no items even index 0 is out of range; opening, sharing, deleting and paging must all
    // change nothing.
    gallery.openItem(0);
    gallery.share();
    gallery.askToDelete();
    key(Qt::Key_Right);
    EXPECT_EQ(gallery.mode(), GalleryViewer::Mode::Overview);
    EXPECT_TRUE(delegate.shared.empty());
    EXPECT_EQ(gallery.deleteSheet(), nullptr);
}

TEST_F(GalleryTest, PagesWithinTheListAndPlaysVideosInPlace)
{
    addItems({"1.jpeg", "2.m4v", "3.jpeg"});
    GalleryViewer& gallery = open();

    // The gallery is already on the last item, so Right stays there; no movie has been shown yet,
    // hence no player.
    key(Qt::Key_Right);
    EXPECT_EQ(shownName(), "3.jpeg");
    EXPECT_EQ(player, nullptr);

    key(Qt::Key_Left);
    EXPECT_EQ(shownName(), "2.m4v");
    EXPECT_EQ(gallery.title(), "2 of 3");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->path(), cache.allAssetPathsCache()[1]);
    EXPECT_TRUE(player->view()->isVisibleTo(&gallery));
    // A move of 2 points across and 1 down is small enough to count as a tap, which toggles the
    // pause.
    drag({200, 300}, {202, 301});
    EXPECT_EQ(player->pauses, 1);

    // A movie that fails to play leaves its poster, with the play marker.
    player->fail();
    EXPECT_FALSE(player->view()->isVisibleTo(&gallery));
    const auto* poster = child<GalleryPhotoView>();
    ASSERT_NE(poster, nullptr);
    EXPECT_TRUE(poster->isVisibleTo(&gallery));
    EXPECT_TRUE(poster->showsPlayMarker());
    EXPECT_FALSE(poster->image().isNull());

    // Paging away from the movie stops the player, which empties its path, and leaves its view
    // hidden behind a still picture's page.
    gallery.showPrevious();
    EXPECT_EQ(shownName(), "1.jpeg");
    EXPECT_EQ(player->path(), "");
    EXPECT_FALSE(player->view()->isVisibleTo(&gallery));
    // Already at the first item: paging back does not wrap round to the last.
    gallery.showPrevious();
    EXPECT_EQ(shownName(), "1.jpeg");

    // A swipe to the left brings the next item, one to the right the previous.
    drag({300, 300}, {150, 310});
    EXPECT_EQ(shownName(), "2.m4v");
    drag({100, 300}, {250, 290});
    EXPECT_EQ(shownName(), "1.jpeg");
    EXPECT_EQ(delegate.finished, 0);
}

TEST_F(GalleryTest, EscapeOrASwipeDownFinishes)
{
    addItems({"1.jpeg"});
    open();
    key(Qt::Key_Escape);
    EXPECT_EQ(delegate.finished, 1);
    // 200 points down against 10 across reads as a swipe down. The recording delegate does not
    // close anything, so the viewer still takes input after Escape and reports a second time.
    drag({200, 200}, {210, 400});
    EXPECT_EQ(delegate.finished, 2);
}

TEST_F(GalleryTest, AFingersSwipesPageAndCloseAndATapPausesTheMovie)
{
    addItems({"1.jpeg", "2.m4v"});
    open();
    EXPECT_EQ(shownName(), "2.m4v");
    swipe({100, 300}, {250, 290});
    EXPECT_EQ(shownName(), "1.jpeg");
    swipe({300, 300}, {150, 310});
    EXPECT_EQ(shownName(), "2.m4v");
    // Even with moves in between, a slide of 2 points by 1 remains a tap, and it must toggle the
    // pause once, not twice.
    swipe({200, 300}, {202, 301});
    EXPECT_EQ(player->pauses, 1);
    swipe({200, 200}, {210, 400});
    EXPECT_EQ(delegate.finished, 1);
}

TEST_F(GalleryTest, SharesThePathOfTheShownItem)
{
    addItems({"1.jpeg", "2.m4v"});
    GalleryViewer& gallery = open();
    // The first share is of the last item, index 1; after paging back it is index 0, which gives
    // the order expected below.
    gallery.share();
    gallery.showPrevious();
    gallery.share();
    EXPECT_EQ(delegate.shared,
              (std::vector<std::string>{cache.allAssetPathsCache()[1], cache.allAssetPathsCache()[0]}));
}

TEST_F(GalleryTest, DeleteRemovesTheShownItemAndShowsItsNeighbour)
{
    struct Case {
        const char* what;
        std::vector<std::string> items;
        std::size_t shown;
        std::vector<std::string> left;
        const char* shownAfter;  // none: the gallery finishes
    };
    // The item before the deleted one is shown next, or the new first item when there is none
    // before: deleting index 1 of three shows 1.jpeg, deleting index 0 shows 2.m4v.
    const std::vector<Case> cases = {
        {"first", {"1.jpeg", "2.m4v", "3.jpeg"}, 0, {"2.m4v", "3.jpeg"}, "2.m4v"},
        {"middle", {"1.jpeg", "2.m4v", "3.jpeg"}, 1, {"1.jpeg", "3.jpeg"}, "1.jpeg"},
        {"last", {"1.jpeg", "2.m4v", "3.jpeg"}, 2, {"1.jpeg", "2.m4v"}, "2.m4v"},
        {"only", {"1.m4v"}, 0, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files go first and the cache is refreshed after, so that no path of the former case is
        // carried into this one.
        fs::remove_all(HKFileUtility::getLocalLibraryPath());
        cache.refreshAssetsCacheForFilter(0);
        addItems(c.items);
        // Taken before the delete, because afterwards the same index names another item or none.
        const std::string doomed = cache.allAssetPathsCache()[c.shown];
        // One delegate serves all the cases, so its count has to start again from 0.
        delegate.finished = 0;
        GalleryViewer& gallery = open();
        gallery.openItem(c.shown);

        gallery.askToDelete();
        ASSERT_NE(gallery.deleteSheet(), nullptr);
        EXPECT_EQ(gallery.deleteSheet()->deleteButton()->title(), "Delete");
        // The tap does the whole delete before it returns, so the sheet, the cache and the disk
        // can be checked without waiting.
        gallery.deleteSheet()->deleteButton()->tap();

        EXPECT_EQ(gallery.deleteSheet(), nullptr);
        EXPECT_EQ(cachedNames(), c.left);
        EXPECT_FALSE(fs::exists(doomed));
        EXPECT_FALSE(fs::exists(doomed + ".thumb"));
        EXPECT_EQ(gallery.overview().tileCount(), c.left.size());
        if (c.shownAfter) {
            EXPECT_EQ(shownName(), c.shownAfter);
            EXPECT_EQ(delegate.finished, 0);
        } else {
            EXPECT_EQ(delegate.finished, 1);
        }
    }
}

TEST_F(GalleryTest, CancelKeepsTheItem)
{
    addItems({"1.jpeg", "2.jpeg"});
    GalleryViewer& gallery = open();
    gallery.askToDelete();
    ASSERT_NE(gallery.deleteSheet(), nullptr);
    EXPECT_EQ(gallery.deleteSheet()->cancelButton()->title(), "Cancel");
    gallery.deleteSheet()->cancelButton()->tap();

    EXPECT_EQ(gallery.deleteSheet(), nullptr);
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"1.jpeg", "2.jpeg"}));
    EXPECT_EQ(shownName(), "2.jpeg");
}

TEST_F(GalleryTest, APathListedTwiceLeavesNoStalePosition)
{
    addItems({"1.jpeg", "2.jpeg"});
    const std::string first = cache.allAssetPathsCache()[0];
    // The cache now lists 1.jpeg, 2.jpeg, 1.jpeg, and the gallery opens on the last entry, the
    // second mention of the same file.
    cache.addPathToAssetPaths(first);
    GalleryViewer& gallery = open();
    ASSERT_EQ(shownName(), "1.jpeg");

    gallery.askToDelete();
    gallery.deleteSheet()->deleteButton()->tap();
    // The cache drops both entries; the gallery follows it, not its own count.
    EXPECT_EQ(cachedNames(), std::vector<std::string>{"2.jpeg"});
    // Three entries less both mentions of the path leave one; merely counting down by one would
    // have left two and a wrong title.
    EXPECT_EQ(gallery.list().items().size(), 1u);
    EXPECT_EQ(shownName(), "2.jpeg");
    EXPECT_EQ(gallery.title(), "1 of 1");
}

TEST_F(GalleryTest, TheOverviewScrollsToTheShownItemAndOpensTheTileTapped)
{
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back(std::to_string(i) + ".jpeg");
    addItems(names);
    GalleryViewer& gallery = open();
    gallery.showOverview();
    auto* grid = child<GalleryGridView>();
    ASSERT_NE(grid, nullptr);

    // Eight rows of 94.25 points do not fit 623; the last row is in view.
    const auto tap = [&](QPointF at) {
        // The release alone is enough for the grid to open a tile.
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &release);
    };
    // The rows take 8 * 94.25 = 754 points, so the grid is scrolled by about 754 - 623 = 131. That
    // moves row 0 out of sight, and the top left shows row 1, whose first tile of four is index 4.
    EXPECT_EQ(grid->indexAt({10, 10}), 4u);
    // Row 7, as (600 + 131) / 94.25 is about 7.8, and column 1, as 100 / 94.25 is about 1.06: 7 *
    // 4 + 1 = 29.
    tap({100, 600});
    EXPECT_EQ(gallery.mode(), GalleryViewer::Mode::Single);
    EXPECT_EQ(shownName(), "29.jpeg");

    gallery.showPrevious();
    gallery.showOverview();
    tap({281.5, 300});  // between two tiles
    EXPECT_EQ(gallery.mode(), GalleryViewer::Mode::Overview);
    // Item 28 is in the last row too, so the scroll is as before: row 4, as (300 + 131) / 94.25 is
    // about 4.6, and column 3, giving 4 * 4 + 3 = 19.
    tap({300, 300});
    EXPECT_EQ(shownName(), "19.jpeg");
}
