#pragma once

#include "platform/Services.h"
#include "ui/kit/PointView.h"
#include "ui/logic/MercatorCamera.h"
#include "ui/main/MapOverlay.h"
#include "ui/main/MapTiles.h"

#include <QColor>
#include <QTouchEvent>

#include <memory>
#include <optional>

// A Web Mercator map surface: the tiles of the services' source for the
// view and its look, their credit in a corner, the user's position as a dot,
// dragging (a finger or the mouse) and zoom (a pinch of two fingers, about
// the place between them, or the wheel). The two map APIs of the main screen are built on
// it; they learn of every change of the camera shown through
// cameraChanged(), also when the tiles zoom it out because no source serves
// the view asked for (then a note says how to get street detail). Its
// location managers and tiles come from `services`, which outlive it.
class TileMapView : public PointView, private platform::LocationSourceDelegate {
public:
    TileMapView(const platform::Services& services, platform::MapViewKind kind, QWidget* parent = nullptr);
    ~TileMapView() override;

    // The camera's viewport is the frame's size.
    void setFrame(const PointRect& frame) override;

    // The camera shown; the one asked for is requested().
    const MercatorCamera& mercator() const { return tiles_.shown(); }
    std::optional<MapCoordinate> userCoordinate() const { return user_; }

    // The map's own location manager runs only while the position is shown.
    void setUserCoordinateShown(bool shown);
    bool isUserCoordinateShown() const { return source_ != nullptr; }

    void setGesturesPan(bool enabled) { panEnabled_ = enabled; }
    bool gesturesPan() const { return panEnabled_; }

    const MapTiles& tiles() const { return tiles_; }
    // Drawn over the tiles from the next paint on; it outlives the view or
    // is taken away first.
    void setOverlay(MapOverlay* overlay)
    {
        overlay_ = overlay;
        update();
    }
    // The network is back: the tiles stood in for are asked for again now.
    void retryStandIns() { tiles_.retryStandIns(); }

protected:
    // The camera asked for, which moves start from so that a zoom the tiles
    // could not show comes back with them.
    const MercatorCamera& requested() const { return tiles_.asked(); }
    // Changes the camera and reports it; `animated` is passed on.
    void moveCamera(const MercatorCamera& camera, bool animated);
    // The tiles of a look, over its colour where none has arrived yet.
    void setLook(platform::MapLook look);

    virtual void cameraChanged(bool animated) = 0;
    virtual void userCoordinateChanged() {}

    void paintInPoints(QPainter& painter) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void locationUpdated(const platform::LocationFix* fix) override;
    void shownCameraChanged();
    void drawAttribution(QPainter& painter);
    void drawStreetDetailNote(QPainter& painter);
    void dragTo(QPointF at);
    void touched(const QTouchEvent& event);

    const platform::Services& services_;
    std::optional<MapCoordinate> user_;
    std::unique_ptr<platform::LocationSource> source_;
    bool panEnabled_ = true;
    std::optional<QPointF> dragFrom_;
    // Two fingers down: the zoom and their distance when they came down,
    // and the place between them at the last move.
    struct Pinch {
        double zoom;
        double distance;
        QPointF middle;
    };
    std::optional<Pinch> pinch_;
    MapTiles tiles_;
    QColor backdrop_;
    MapOverlay* overlay_ = nullptr;
};
