#pragma once

#include "platform/Services.h"
#include "ui/kit/PointView.h"
#include "ui/logic/MercatorCamera.h"

#include <QColor>

#include <memory>
#include <optional>

// A Web Mercator map surface: a plain background with a coordinate grid,
// the user's position as a dot, dragging and wheel zoom. The two map APIs of
// the main screen are built on it; they learn of every camera change through
// cameraChanged(). Its location managers come from `services`, which
// outlive it.
class TileMapView : public PointView, private platform::LocationSourceDelegate {
public:
    explicit TileMapView(const platform::Services& services, QWidget* parent = nullptr);
    ~TileMapView() override;

    // The camera's viewport is the frame's size.
    void setFrame(const PointRect& frame) override;

    const MercatorCamera& mercator() const { return camera_; }
    std::optional<MapCoordinate> userCoordinate() const { return user_; }

    // The map's own location manager runs only while the position is shown.
    void setUserCoordinateShown(bool shown);
    bool isUserCoordinateShown() const { return source_ != nullptr; }

    void setGesturesPan(bool enabled) { panEnabled_ = enabled; }
    bool gesturesPan() const { return panEnabled_; }

protected:
    // Changes the camera and reports it; `animated` is passed on.
    void moveCamera(const MercatorCamera& camera, bool animated);
    void setBackdrop(QColor ground, QColor grid);

    virtual void cameraChanged(bool animated) = 0;
    virtual void userCoordinateChanged() {}

    void paintInPoints(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void locationUpdated(const platform::LocationFix* fix) override;

    const platform::Services& services_;
    MercatorCamera camera_;
    std::optional<MapCoordinate> user_;
    std::unique_ptr<platform::LocationSource> source_;
    bool panEnabled_ = true;
    std::optional<QPointF> dragFrom_;
    QColor ground_{238, 234, 222};
    QColor grid_{170, 160, 140};
};
