/*
 * Runs the gallery, switching between one item at a time and a grid of thumbnails. The item list
 * holds the position; buttons, keys and drags move it and then have the item shown again, while
 * sharing and closing go out through the delegate. A video plays in a player made on first use,
 * whose view takes the photo view's place. Children get their sizes in the layout that follows a
 * frame change, and pictures are decoded for those sizes, so the constructor loads none.
 */
#include "ui/camera/GalleryViewer.h"

#include "media/HKFileUtility.h"
#include "ui/camera/GalleryDeleteSheet.h"
#include "ui/camera/GalleryGridView.h"
#include "ui/camera/GalleryImage.h"
#include "ui/camera/GalleryPhotoView.h"
#include "ui/camera/GalleryViewerDelegate.h"
#include "ui/kit/PointButton.h"
#include "ui/kit/PointLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

constexpr double kBarHeight = 44;
// How far a drag must go, in points, to page or to close.
constexpr double kPageSwipe = 60;
constexpr double kCloseSwipe = 100;
constexpr double kTapSlop = 10;

PointButton* barButton(PointView* bar, const QString& title, PointButton::Action action)
{
    auto* button = new PointButton(bar);
    button->setTitle(title);
    button->setViewFont({"ArialMT", 17});
    button->setTapAction(std::move(action));
    return button;
}

QSize pixelSize(const PointRect& frame) { return PointView::pixelRect(frame).size(); }

}  // namespace

GalleryViewer::GalleryViewer(AssetCache& cache, GalleryViewerDelegate& delegate, GalleryVideoPlayers players,
                             QWidget* parent)
    : PointView(parent), list_(cache), delegate_(delegate), players_(std::move(players))
{
    setBackgroundColor(Qt::black);
    setFocusPolicy(Qt::StrongFocus);

    photo_ = new GalleryPhotoView(this);

    grid_ = new GalleryGridView(this);
    grid_->setBackgroundColor(Qt::black);
    grid_->setOpenAction([this](std::size_t index) { openItem(index); });
    buildBars();
    // Only recorded here: setting the frame lays the children out and then applies the mode.
    mode_ = list_.isEmpty() ? Mode::Overview : Mode::Single;
}

GalleryViewer::~GalleryViewer() { stopVideo(); }

GalleryVideoPlayer& GalleryViewer::player()
{
    if (!player_) {
        player_ = players_(this);
        QWidget* view = player_->view();
        // Taps and drags must reach the viewer, which pages, closes and pauses.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The player's view is a plain QWidget, so it is placed in pixels, not points.
        view->setGeometry(pixelRect(photo_->frame()));
        // A movie that will not play still shows its poster.
        player_->setFailureAction([this] {
            // showItem has already loaded the poster into the photo view, so swapping the two
            // views is enough.
            player_->view()->hide();
            photo_->show();
        });
    }
    return *player_;
}

void GalleryViewer::stopVideo()
{
    // Checked directly, since player() would create one just to stop it.
    if (!player_)
        return;
    player_->stop();
    player_->view()->hide();
}

void GalleryViewer::buildBars()
{
    topBar_ = new PointView(this);
    topBar_->setBackgroundColor(QColor(20, 20, 20, 230));
    titleLabel_ = new PointLabel(topBar_);
    titleLabel_->setTextColor(Qt::white);
    titleLabel_->setTextAlignment(Qt::AlignHCenter);
    doneButton_ = barButton(topBar_, "Done", [this](PointButton*) { close(); });
    gridButton_ = barButton(topBar_, "Grid", [this](PointButton*) { showOverview(); });

    bottomBar_ = new PointView(this);
    bottomBar_->setBackgroundColor(QColor(20, 20, 20, 230));
    previousButton_ = barButton(bottomBar_, "\u2039", [this](PointButton*) { showPrevious(); });
    shareButton_ = barButton(bottomBar_, "Share", [this](PointButton*) { share(); });
    deleteButton_ = barButton(bottomBar_, "Delete", [this](PointButton*) { askToDelete(); });
    nextButton_ = barButton(bottomBar_, "\u203a", [this](PointButton*) { showNext(); });
}

void GalleryViewer::setFrame(const PointRect& frame)
{
    PointView::setFrame(frame);
    layOut();
}

void GalleryViewer::layOut()
{
    const double width = frame().width;
    const double height = frame().height;
    topBar_->setFrame({0, 0, width, kBarHeight});
    titleLabel_->setFrame({80, 0, width - 160, kBarHeight});
    doneButton_->setFrame({0, 0, 80, kBarHeight});
    gridButton_->setFrame({width - 80, 0, 80, kBarHeight});

    bottomBar_->setFrame({0, height - kBarHeight, width, kBarHeight});
    const double slot = width / 4;
    previousButton_->setFrame({0, 0, slot, kBarHeight});
    shareButton_->setFrame({slot, 0, slot, kBarHeight});
    deleteButton_->setFrame({2 * slot, 0, slot, kBarHeight});
    nextButton_->setFrame({3 * slot, 0, slot, kBarHeight});

    // Between the bars: a height of 600 leaves 512, and a view shorter than both bars leaves 0.
    const PointRect content{0, kBarHeight, width, std::max(0.0, height - 2 * kBarHeight)};
    photo_->setFrame(content);
    if (player_)
        player_->view()->setGeometry(pixelRect(content));
    // The overview hides the bottom bar, so the grid runs to the lower edge.
    grid_->setFrame({0, kBarHeight, width, std::max(0.0, height - kBarHeight)});
    // Comes after the grid's frame, because the thumbnails are decoded for the tile size that
    // frame gives.
    grid_->setItems(list_.items());
    // Loads the shown item for the new size; in single mode a video starts again from its
    // beginning.
    showMode(mode_);
}

QString GalleryViewer::title() const
{
    if (mode_ == Mode::Overview)
        return {};
    return QString("%1 of %2").arg(list_.shownIndex() + 1).arg(list_.items().size());
}

void GalleryViewer::showMode(Mode mode)
{
    mode_ = mode;
    const bool single = mode == Mode::Single;
    grid_->setVisible(!single);
    bottomBar_->setVisible(single);
    gridButton_->setVisible(single);
    if (single) {
        showItem();
        return;
    }
    stopVideo();
    photo_->hide();
    titleLabel_->setText(title());
    if (!list_.isEmpty())
        grid_->scrollToTile(list_.shownIndex());
}

void GalleryViewer::showItem()
{
    const GalleryItem* item = list_.shownItem();
    if (item == nullptr)
        return;
    titleLabel_->setText(title());
    previousButton_->setEnabled(list_.shownIndex() > 0);
    nextButton_->setEnabled(list_.shownIndex() + 1 < list_.items().size());

    const bool isVideo = item->kind == GalleryItem::Kind::Video;
    const std::string shown = isVideo ? *HKFileUtility::getThumbNailForPath(item->path) : item->path;
    photo_->setImage(loadGalleryImage(shown, pixelSize(photo_->frame())));
    photo_->setShowsPlayMarker(isVideo);
    // Runs for photos too, so a video left behind by paging stops and its view is hidden.
    stopVideo();
    photo_->setVisible(!isVideo);
    if (isVideo) {
        player().view()->show();
        player().play(item->path);
    }
}

void GalleryViewer::showPrevious()
{
    // The arrow keys are handled in the overview too, so the mode is checked; at the first item
    // the list returns false and nothing is reloaded.
    if (mode_ == Mode::Single && list_.showPrevious())
        showItem();
}

void GalleryViewer::showNext()
{
    if (mode_ == Mode::Single && list_.showNext())
        showItem();
}

void GalleryViewer::openItem(std::size_t index)
{
    if (list_.isEmpty())
        return;
    list_.show(index);
    showMode(Mode::Single);
}

void GalleryViewer::showOverview() { showMode(Mode::Overview); }

void GalleryViewer::share()
{
    if (mode_ == Mode::Single && list_.shownItem())
        delegate_.galleryViewerShareFile(this, list_.shownItem()->path);
}

void GalleryViewer::askToDelete()
{
    if (mode_ != Mode::Single || list_.isEmpty() || deleteSheet_)
        return;
    deleteSheet_ = new GalleryDeleteSheet(this, [this](bool confirmed) {
        // The sheet deletes itself after answering, so it is forgotten before anything else runs,
        // which lets the next delete be asked.
        deleteSheet_ = nullptr;
        if (confirmed)
            deleteShown();
    });
}

void GalleryViewer::deleteShown()
{
    // The player lets go of the file before it goes.
    stopVideo();
    // Moves the list to the item before, or to the new first one: deleting position 2 shows 1,
    // deleting 0 shows 0.
    const bool anyLeft = list_.deleteShown();
    // Tiles open by index, so the hidden grid is rebuilt at once to match the list's positions.
    grid_->setItems(list_.items());
    if (!anyLeft) {
        close();
        return;
    }
    showItem();
}

void GalleryViewer::close()
{
    stopVideo();
    delegate_.galleryViewerDidFinish(this);
}

void GalleryViewer::showEvent(QShowEvent* event)
{
    PointView::showEvent(event);
    // Key events go to the focused widget; this lets the arrows and Escape work without a click
    // first.
    setFocus();
}

void GalleryViewer::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Left:
        showPrevious();
        break;
    case Qt::Key_Right:
        showNext();
        break;
    default:
        PointView::keyPressEvent(event);
    }
}

void GalleryViewer::mousePressEvent(QMouseEvent* event) { pressedAt_ = event->position() / pixelsPerPoint(); }

void GalleryViewer::mouseReleaseEvent(QMouseEvent* event)
{
    // In points, like the limits below. The larger axis decides, and only a downward drag closes:
    // (20, 130) closes, (80, 20) goes back, (-80, 20) goes on. Under 10 on both axes is a tap,
    // which toggles pause once a player exists; a move of (40, 5) does nothing.
    const QPointF moved = event->position() / pixelsPerPoint() - pressedAt_;
    if (moved.y() > kCloseSwipe && moved.y() > std::abs(moved.x()))
        close();
    else if (moved.x() > kPageSwipe && moved.x() > std::abs(moved.y()))
        showPrevious();
    else if (-moved.x() > kPageSwipe && -moved.x() > std::abs(moved.y()))
        showNext();
    else if (std::abs(moved.x()) < kTapSlop && std::abs(moved.y()) < kTapSlop)
        if (player_)
            player_->togglePause();
}
