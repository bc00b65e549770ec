#include "ui/main/TileMapView.h"

#include "ui/main/MapGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

TileMapView::TileMapView(const platform::Services& services, QWidget* parent)
    : PointView(parent), services_(services)
{
}

void TileMapView::setFrame(const PointRect& frame)
{
    PointView::setFrame(frame);
    camera_.setViewportSize(bounds().size());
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
    camera_ = camera;
    camera_.setViewportSize(bounds().size());
    update();
    cameraChanged(animated);
}

void TileMapView::setBackdrop(QColor ground, QColor grid)
{
    ground_ = ground;
    grid_ = grid;
    update();
}

void TileMapView::paintInPoints(QPainter& painter)
{
    painter.fillRect(bounds(), ground_);
    MapGrid::draw(painter, camera_, grid_);
    if (user_ && isUserCoordinateShown()) {
        const QPointF at = camera_.pointForCoordinate(*user_);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(QColor(0, 122, 255));
        painter.drawEllipse(at, 7, 7);
    }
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
    MercatorCamera moved = camera_;
    moved.panBy(at - *dragFrom_);
    dragFrom_ = at;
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
    MercatorCamera zoomed = camera_;
    zoomed.setZoom(camera_.zoom() + notches / 2);
    moveCamera(zoomed, true);
}
