#pragma once

#include "ui/camera/GalleryList.h"
#include "ui/camera/GalleryVideoPlayer.h"
#include "ui/kit/PointView.h"

#include <QString>

#include <cstddef>
#include <memory>

class AssetCache;
class GalleryDeleteSheet;
class GalleryGridView;
class GalleryPhotoView;
class GalleryViewerDelegate;
class PointButton;
class PointLabel;

// The gallery of the library's captures, in the asset cache's order. With
// items it opens in the single-item view on the last one, the grid overview
// beneath it; with none, on the empty overview. Pages with the arrow buttons,
// the arrow keys or a sideways swipe; closes with "Done", Escape or a swipe
// down. Photos fit the view; videos play in it (a tap pauses and resumes).
// Share hands the shown item's path to the delegate; Delete asks first, then
// deletes it through the cache. The video player is made from `players`
// when the first video is shown. Runs on the main thread.
class GalleryViewer : public PointView {
public:
    enum class Mode { Single, Overview };

    GalleryViewer(AssetCache& cache, GalleryViewerDelegate& delegate, GalleryVideoPlayers players,
                  QWidget* parent = nullptr);
    ~GalleryViewer() override;

    // Lays the viewer out over the whole frame and loads what it shows.
    void setFrame(const PointRect& frame) override;

    Mode mode() const { return mode_; }
    const GalleryList& list() const { return list_; }
    // "3 of 7" in the single view; empty in the overview.
    QString title() const;
    // The delete question while it is open.
    GalleryDeleteSheet* deleteSheet() const { return deleteSheet_; }
    const GalleryGridView& overview() const { return *grid_; }

    void showPrevious();
    void showNext();
    void openItem(std::size_t index);
    void showOverview();
    void share();
    void askToDelete();
    // Stops playback and tells the delegate it is finished.
    void close();

protected:
    // Takes the keyboard, for the arrow keys and Escape.
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildBars();
    void layOut();
    void showMode(Mode mode);
    void showItem();
    void deleteShown();
    GalleryVideoPlayer& player();
    void stopVideo();

    GalleryList list_;
    GalleryViewerDelegate& delegate_;
    Mode mode_ = Mode::Overview;

    GalleryVideoPlayers players_;
    std::unique_ptr<GalleryVideoPlayer> player_;
    GalleryPhotoView* photo_;
    GalleryGridView* grid_;
    PointView* topBar_;
    PointView* bottomBar_;
    PointLabel* titleLabel_;
    PointButton* doneButton_;
    PointButton* gridButton_;
    PointButton* previousButton_;
    PointButton* nextButton_;
    PointButton* shareButton_;
    PointButton* deleteButton_;
    GalleryDeleteSheet* deleteSheet_ = nullptr;
    QPointF pressedAt_;
};
