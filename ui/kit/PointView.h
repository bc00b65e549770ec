#pragma once

#include "settings/ScalableView.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class QPainter;

// A plain view of the layouts: its frame is a floating-point rectangle in
// points, and its widget geometry follows it in the window's pixels, the
// frame times pixelsPerPoint(), so a window of the screen's size in points
// times that holds the whole layout. Subclasses draw in points:
// paintInPoints() gets a painter already scaled.
//
// Set frames through setFrame(); a geometry set on the widget directly is
// not seen by frame().
//
// In the window's repaint a view draws nothing, and opens no painter, where
// opaque views (Qt::WA_OpaquePaintEvent) stacked over it in other branches
// cover it (the compass card over the background image): Qt itself spares
// only their ancestors.
class PointView : public QWidget, public ScalableView {
public:
    explicit PointView(QWidget* parent = nullptr);

    // The window's pixels per point: the shared services' screen scale over
    // its device pixel ratio, read afresh; a view needs the services open.
    // A scale or ratio that is not positive counts as 1.
    static double pixelsPerPoint();
    // The device's pixels per point (the screen scale): the size to draw
    // pictures at, so that none is stretched on a screen of a high ratio.
    static double devicePixelsPerPoint();
    static QRect pixelRect(const PointRect& frame);
    // The pixels a drawing within `points` can reach: a pixel more on each
    // side for the smoothing of its edges.
    static QRect pixelsReached(const QRectF& points);

    PointRect frame() const override { return frame_; }
    void setFrame(const PointRect& frame) override;
    // The view's own area in points: origin 0, the frame's size.
    QRectF bounds() const;

    // PlainView only for this class itself; a subclass counts as another kind.
    Kind kind() const override;
    // Every child widget in order: kit views as themselves, other widgets
    // through ScalableWidget.
    void forEachSubview(const std::function<void(ScalableView&)>& visit) override;
    ViewFont viewFont() const override { return {}; }
    void setViewFont(const ViewFont&) override {}

    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double points);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double points);

protected:
    // Background, corner radius and border are drawn before this.
    virtual void paintInPoints(QPainter& painter);
    // From now on what paintInPoints() draws is kept, at the view's pixels,
    // and a repaint copies it: a view that changes rarely costs a moving
    // picture under it one blend a frame. It is drawn afresh only after
    // redraw() or at a new size, so every change of what it draws must
    // come through redraw().
    void keepDrawing() { keepsDrawing_ = true; }
    // What paintInPoints() draws has changed; a plain update() for views
    // that keep nothing.
    void redraw();

    void paintEvent(QPaintEvent* event) final;

private:
    struct Decoration {
        QSize size;
        QColor background;
        double borderWidth = 0;
        QColor borderColor;
        double cornerRadius = 0;
        bool operator==(const Decoration&) const = default;
    };
    struct Cached {
        Decoration look;
        QPixmap pixmap;
    };
    enum class Layer { Background, Border };
    void paintDecoration(QPainter& painter, const QRectF& area, Layer layer);
    QRect borderHole(const QRectF& area) const;
    void drawAround(QPainter& painter, const QPixmap& pixmap, const QRect& hole) const;
    void paintContent(QPainter& painter);

    PointRect frame_;
    QColor backgroundColor_ = Qt::transparent;
    double borderWidth_ = 0;
    QColor borderColor_ = Qt::black;
    double cornerRadius_ = 0;
    Cached background_;
    Cached border_;
    bool keepsDrawing_ = false;
    bool drawingStale_ = true;
    QPixmap drawing_;
};
