/*
 * The view draws map tiles and, above them, an overlay, the user's position and the notices.
 * Touches, mouse and wheel each compute a new camera and pass it to moveCamera, which gives it to
 * the tiles and announces the change. Two cameras matter: mercator() is the one shown, which the
 * tiles may have zoomed out, and requested() is the one asked for. The user's position comes from
 * a location source that exists only while it is to be shown.
 */
#include "ui/main/TileMapView.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The sea of each look, shown where no tile has arrived.
QColor backdropOf(platform::MapLook look)
{
    switch (look) {
    case platform::MapLook::Satellite:
    case platform::MapLook::Hybrid:
        return {11, 29, 58};
    case platform::MapLook::Terrain:
        return {163, 204, 222};
    case platform::MapLook::Standard:
        break;
    }
    return {170, 211, 223};
}

// The user's maps folder as a user writes it, under "~".
QString mapsFolderText(const std::filesystem::path& folder)
{
    const QString path = QString::fromStdString(folder.string());
    const QString home = QDir::homePath();
    // With a home of /home/me, /home/me/maps becomes ~/maps. The slash in the test keeps
    // /home/me2/maps from matching.
    return path.startsWith(home + '/') ? '~' + path.mid(home.size()) : path;
}

}  // namespace

// backdrop_ is initialised from tiles_, so tiles_ must be declared first in the class.
TileMapView::TileMapView(const platform::Services& services, platform::MapViewKind kind, QWidget* parent)
    : PointView(parent),
      services_(services),
      tiles_(
          services, kind, [this] { update(); }, [this] { shownCameraChanged(); }),
      backdrop_(backdropOf(tiles_.look()))
{
    setAttribute(Qt::WA_AcceptTouchEvents);
}

// The tiles zoomed the view out, or back in: the camera shown moved.
void TileMapView::shownCameraChanged()
{
    update();
    cameraChanged(false);
}

void TileMapView::setFrame(const PointRect& frame)
{
    PointView::setFrame(frame);
    // Starts from the camera asked for, not the one shown, so a resize while zoomed out does not
    // make the lower zoom permanent. The base class must have taken the frame already, as bounds()
    // gives the new viewport.
    MercatorCamera camera = requested();
    camera.setViewportSize(bounds().size());
    tiles_.setCamera(camera);
}

TileMapView::~TileMapView()
{
    // The source holds a pointer to this view as its delegate, which must not outlast the view.
    if (source_)
        source_->setDelegate(nullptr);
}

void TileMapView::setUserCoordinateShown(bool shown)
{
    if (shown == isUserCoordinateShown())
        return;
    if (!shown) {
        source_->stopUpdatingLocation();
        source_->setDelegate(nullptr);
        source_.reset();
        update();
        return;
    }
    // There may be no source to be had, and then nothing is started. After hiding and showing
    // again, user_ still holds the last position, which is drawn until a new fix arrives.
    source_ = services_.makeLocationSource();
    if (!source_)
        return;
    // The delegate is set before updates start, so that the first fix is not missed.
    source_->setDelegate(this);
    source_->setDesiredAccuracy(platform::LocationAccuracy::Best);
    source_->setDistanceFilter(platform::kDistanceFilterNone);
    source_->startUpdatingLocation();
}

void TileMapView::locationUpdated(const platform::LocationFix* fix)
{
    // A missing fix or one with negative accuracy is dropped, and the last good position stays on
    // the map.
    if (!fix || fix->horizontalAccuracy < 0)
        return;
    user_ = MapCoordinate{fix->latitude, fix->longitude};
    userCoordinateChanged();
    update();
}

void TileMapView::moveCamera(const MercatorCamera& camera, bool animated)
{
    // The viewport is replaced by this view's own size, so callers need not set it.
    MercatorCamera asked = camera;
    asked.setViewportSize(bounds().size());
    tiles_.setCamera(asked);
    update();
    cameraChanged(animated);
}

void TileMapView::setLook(platform::MapLook look)
{
    tiles_.setLook(look);
    backdrop_ = backdropOf(look);
    update();
}

void TileMapView::paintInPoints(QPainter& painter)
{
    tiles_.draw(painter, backdrop_);
    const std::optional<MapCoordinate> shownUser = isUserCoordinateShown() ? user_ : std::nullopt;
    // An overlay that returns false asks for another pass, so the view schedules a repaint.
    if (overlay_ && !overlay_->draw(painter, mercator(), pixelsPerPoint(), shownUser))
        update();
    if (shownUser) {
        const QPointF at = mercator().pointForCoordinate(*shownUser);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(QColor(0, 122, 255));
        painter.drawEllipse(at, 7, 7);
    }
    drawAttribution(painter);
    if (tiles_.isZoomedOut())
        drawStreetDetailNote(painter);
}

void TileMapView::drawAttribution(QPainter& painter)
{
    const QString credit = QString::fromStdString(tiles_.attribution());
    if (credit.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The box is 8 wider and 2 higher than the text and sits flush in the bottom right corner: a
    // credit 100 wide gets a box 108 wide.
    const QSizeF size(metrics.horizontalAdvance(credit) + 8, metrics.height() + 2);
    const QRectF corner(QPointF(bounds().width() - size.width(), bounds().height() - size.height()), size);
    painter.fillRect(corner, QColor(255, 255, 255, 170));
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(corner, Qt::AlignCenter, credit);
}

// In the credit's colours, at the foot of the map clear of the address
// panel above and of the column of map buttons on the right.
void TileMapView::drawStreetDetailNote(QPainter& painter)
{
    constexpr double kButtonColumn = 48;
    constexpr double kCreditLine = 16;
    const QString note = QStringLiteral("Street detail: put a map file in %1 or name a tile server in services.json")
                             .arg(mapsFolderText(services_.folders.maps));
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    // In a view of 320 by 480 the note may use 264 by 460 from x = 8. It is aligned to the bottom,
    // so further wrapped lines grow upwards and the credit line stays free.
    const QRectF room(8, 0, bounds().width() - 8 - kButtonColumn, bounds().height() - kCreditLine - 4);
    const int flags = Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap;
    const QRectF text = painter.boundingRect(room, flags, note);
    painter.fillRect(text.adjusted(-4, -2, 4, 2), QColor(255, 255, 255, 200));
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(text, flags, note);
}

bool TileMapView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Returning true accepts the touch; for an unaccepted TouchBegin, Qt would send no updates
        // and could synthesise mouse events instead.
        touched(*static_cast<QTouchEvent*>(event));
        return true;
    default:
        return PointView::event(event);
    }
}

// One finger drags as the mouse does; a second one starts a pinch, which
// goes on while both are down; lifting one of them ends it, and the finger
// left drags on from where it is.
void TileMapView::touched(const QTouchEvent& event)
{
    const QList<QEventPoint>& points = event.points();
    const auto pressed = [](const QEventPoint& point) { return point.state() != QEventPoint::Released; };
    // The event also lists points that are just being released, so they are left out of the count.
    const qsizetype down = std::count_if(points.begin(), points.end(), pressed);
    if (event.type() == QEvent::TouchEnd || event.type() == QEvent::TouchCancel || down == 0) {
        dragFrom_.reset();
        pinch_.reset();
        return;
    }
    const double ppp = pixelsPerPoint();
    if (down == 1) {
        // The pinch has cleared dragFrom_, so the first event with one finger left only records
        // where it is; the map moves from the next one on and does not jump.
        const QPointF at = std::find_if(points.begin(), points.end(), pressed)->position() / ppp;
        pinch_.reset();
        if (dragFrom_)
            dragTo(at);
        else if (panEnabled_)
            dragFrom_ = at;
        return;
    }
    const QPointF first = points[0].position() / ppp;
    const QPointF second = points[1].position() / ppp;
    const QPointF middle = (first + second) / 2;
    const double distance = QLineF(first, second).length();
    dragFrom_.reset();
    // The first event with two fingers only records the start. It is recorded anew while the
    // starting distance is 0, which could not serve as the divisor below.
    if (!pinch_ || pinch_->distance <= 0) {
        pinch_ = Pinch{mercator().zoom(), distance, middle};
        return;
    }
    // The place under the fingers stays under them.
    MercatorCamera pinched = mercator();
    // The place held must be read at the old zoom and the previous middle, before setZoom changes
    // the projection. Zoom and distance stay those of the start while the middle advances: fingers
    // going from 100 to 200 apart add log2(2) = 1 level. The lower bound of 1 keeps the logarithm
    // finite when the fingers meet.
    const MapCoordinate held = pinched.coordinateForPoint(pinch_->middle);
    pinched.setZoom(pinch_->zoom + std::log2(std::max(distance, 1.0) / pinch_->distance));
    pinched.panBy(middle - pinched.pointForCoordinate(held));
    pinch_->middle = middle;
    moveCamera(pinched, false);
}

void TileMapView::mousePressEvent(QMouseEvent* event)
{
    if (panEnabled_ && event->button() == Qt::LeftButton)
        dragFrom_ = event->position() / pixelsPerPoint();
}

void TileMapView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragFrom_)
        dragTo(event->position() / pixelsPerPoint());
}

void TileMapView::dragTo(QPointF at)
{
    // Needs dragFrom_ to be set. The pan is worked out at the zoom shown, so the map follows the
    // pointer, but only the resulting centre goes into the requested camera. Shown at 12 while 15
    // was asked for, a drag moves the map at 12's scale and still asks for 15.
    MercatorCamera dragged = mercator();
    dragged.panBy(at - *dragFrom_);
    dragFrom_ = at;
    MercatorCamera moved = requested();
    moved.setTarget(dragged.target());
    moveCamera(moved, false);
}

void TileMapView::mouseReleaseEvent(QMouseEvent*) { dragFrom_.reset(); }

void TileMapView::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one notch of a usual wheel, which makes half a zoom level here; 240 makes
    // a whole one. A purely sideways scroll gives 0 and is ignored.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    // From the zoom shown: the user sees no zoom asked for beyond it.
    MercatorCamera zoomed = mercator();
    zoomed.setZoom(mercator().zoom() + notches / 2);
    moveCamera(zoomed, true);
}
