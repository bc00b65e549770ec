#include "ui/main/TileMapView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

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

const QString kStreetDetailNote = QStringLiteral(
    "Street detail: put a map file in ~/.local/share/fieldcompass/maps or name a tile server in services.json");

}  // namespace

TileMapView::TileMapView(const platform::Services& services, platform::MapViewKind kind, QWidget* parent)
    : PointView(parent), services_(services),
      tiles_(services, kind, [this] { update(); }, [this] { shownCameraChanged(); }),
      backdrop_(backdropOf(tiles_.look()))
{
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
    MercatorCamera camera = requested();
    camera.setViewportSize(bounds().size());
    tiles_.setCamera(camera);
}

TileMapView::~TileMapView()
{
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
    source_ = services_.makeLocationSource();
    if (!source_)
        return;
    source_->setDelegate(this);
    source_->setDesiredAccuracy(platform::LocationAccuracy::Best);
    source_->setDistanceFilter(platform::kDistanceFilterNone);
    source_->startUpdatingLocation();
}

void TileMapView::locationUpdated(const platform::LocationFix* fix)
{
    if (!fix || fix->horizontalAccuracy < 0)
        return;
    user_ = MapCoordinate{fix->latitude, fix->longitude};
    userCoordinateChanged();
    update();
}

void TileMapView::moveCamera(const MercatorCamera& camera, bool animated)
{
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
    if (user_ && isUserCoordinateShown()) {
        const QPointF at = mercator().pointForCoordinate(*user_);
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
    const QSizeF size(metrics.horizontalAdvance(credit) + 8, metrics.height() + 2);
    const QRectF corner(QPointF(bounds().width() - size.width(), bounds().height() - size.height()), size);
    painter.fillRect(corner, QColor(255, 255, 255, 170));
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(corner, Qt::AlignCenter, credit);
}

// Across the top, in the credit's colours.
void TileMapView::drawStreetDetailNote(QPainter& painter)
{
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QRectF room(6, 6, bounds().width() - 12, bounds().height() / 3);
    const QRectF text = painter.boundingRect(room, Qt::AlignHCenter | Qt::TextWordWrap, kStreetDetailNote);
    painter.fillRect(text.adjusted(-4, -2, 4, 2), QColor(255, 255, 255, 200));
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(text, Qt::AlignHCenter | Qt::TextWordWrap, kStreetDetailNote);
}

void TileMapView::mousePressEvent(QMouseEvent* event)
{
    if (panEnabled_ && event->button() == Qt::LeftButton)
        dragFrom_ = event->position() / pixelsPerPoint();
}

void TileMapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragFrom_)
        return;
    const QPointF at = event->position() / pixelsPerPoint();
    MercatorCamera dragged = mercator();
    dragged.panBy(at - *dragFrom_);
    dragFrom_ = at;
    MercatorCamera moved = requested();
    moved.setTarget(dragged.target());
    moveCamera(moved, false);
}

void TileMapView::mouseReleaseEvent(QMouseEvent*)
{
    dragFrom_.reset();
}

void TileMapView::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    // From the zoom shown: the user sees no zoom asked for beyond it.
    MercatorCamera zoomed = mercator();
    zoomed.setZoom(mercator().zoom() + notches / 2);
    moveCamera(zoomed, true);
}
