/*
 * Builds a full-size panel over another view and fills it with tappable rows that also scroll
 * under a finger. The constructor lays out the fixed parts once; setRows may then run repeatedly,
 * each time replacing the rows and their actions. Buttons receive the touches, so the panel
 * filters them: the start of a touch notes the finger and scroll positions, later moves scroll the
 * list, and a drag's end is withheld from the button.
 */
#include "ui/main/TrackListView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTouchEvent>

#include <cmath>

namespace {

constexpr double kBar = 48;
constexpr double kRow = 52;
constexpr double kMargin = 12;
// A finger that moves further than this, in points, drags rather than taps.
constexpr double kDragPoints = 8;

PointLabel* label(PointView* parent, PointRect frame, const char* font, double size, const QColor& colour)
{
    auto* view = new PointLabel(parent);
    view->setFrame(frame);
    view->setViewFont({font, size});
    view->setTextColor(colour);
    // The labels are laid over the row buttons as later siblings; without this they would take the
    // presses meant for the button beneath.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

PointButton* barButton(PointView* parent, PointRect frame, const QString& title)
{
    auto* button = new PointButton(parent);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(QColor(0, 122, 255));
    button->setViewFont({"Arial-BoldMT", 15});
    return button;
}

}  // namespace

TrackListView::TrackListView(PointView& over) : PointView(&over)
{
    const PointRect screen = over.frame();
    // The frame's origin is dropped because a child's position is relative to its parent.
    setFrame({0, 0, screen.width, screen.height});
    setBackgroundColor(QColor(16, 33, 45));

    btnClose_ = barButton(this, {0, 0, 80, kBar}, "Close");
    PointLabel* title = label(this, {80, 0, screen.width - 160, kBar}, "Arial-BoldMT", 15, Qt::white);
    title->setTextAlignment(Qt::AlignCenter);
    title->setText("Tracks and waypoints");
    btnImport_ = barButton(this, {screen.width - 80, 0, 80, kBar}, "Import");

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet("background: transparent");
    // A scroll area is a plain Qt widget, so its rectangle is converted from points to pixels by
    // hand.
    scroll_->setGeometry(pixelRect({0, kBar, screen.width, screen.height - kBar}));

    lblEmpty_ = label(this, {kMargin, kBar + 20, screen.width - 2 * kMargin, 40}, "ArialMT", 14, QColor(182, 201, 214));
    lblEmpty_->setTextAlignment(Qt::AlignHCenter);
    lblEmpty_->setNumberOfLines(2);
    lblEmpty_->setText("No tracks or waypoints yet");
    raise();
    show();
}

void TrackListView::setRows(std::vector<Row> rows)
{
    const double width = frame().width;
    // These pointers belong to the old content, which is deleted further down; pointers taken from
    // rowButtons() earlier are dead after this call.
    rowButtons_.clear();
    content_ = new PointView;
    // The area keeps its content at the size given here, so this height sets how far it scrolls:
    // 10 rows make 520 points.
    content_->setFrame({0, 0, width, kRow * static_cast<double>(rows.size())});
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const double y = kRow * static_cast<double>(index);
        auto* button = new PointButton(content_);
        button->setFrame({0, y, width, kRow});
        button->setTitle(rows[index].name);
        // The button's title names it; the labels over it show it.
        button->setTitleColor(Qt::transparent);
        button->setTapAction([tapped = std::move(rows[index].tapped)](PointButton*) { tapped(); });
        button->installEventFilter(this);
        rowButtons_.push_back(button);
        label(content_, {kMargin, y + 6, width - 2 * kMargin, 22}, "Arial-BoldMT", 15, Qt::white)
            ->setText(rows[index].name);
        label(content_, {kMargin, y + 28, width - 2 * kMargin, 18}, "ArialMT", 12, QColor(182, 201, 214))
            ->setText(rows[index].detail);
        auto* rule = new PointView(content_);
        rule->setFrame({kMargin, y + kRow - 0.5, width - kMargin, 0.5});
        rule->setBackgroundColor(QColor(81, 100, 110));
    }
    // The area deletes the list it held.
    scroll_->setWidget(content_);
    lblEmpty_->setHidden(!rows.empty());
}

bool TrackListView::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd)
        return PointView::eventFilter(watched, event);
    const auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->points().isEmpty())
        return false;
    // Global, because the position within the button would shift as the button scrolls along with
    // the finger.
    const double y = touch->points().front().globalPosition().y();
    QScrollBar& bar = *scroll_->verticalScrollBar();
    if (type == QEvent::TouchBegin) {
        touchStartY_ = y;
        scrollStart_ = bar.value();
        dragging_ = false;
        return false;
    }
    const double moved = y - touchStartY_;
    // Once a drag, it stays one until the next touch begins, even if the finger returns to its
    // start. At 2 pixels a point, it takes more than 16 pixels.
    dragging_ = dragging_ || std::fabs(moved) > kDragPoints * pixelsPerPoint();
    if (dragging_)
        bar.setValue(scrollStart_ - static_cast<int>(std::lround(moved)));
    // A drag's end is no tap.
    return type == QEvent::TouchEnd && dragging_;
}
