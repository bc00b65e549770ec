#pragma once

#include "ui/kit/AttributedText.h"
#include "ui/kit/PointView.h"

#include <QPixmap>

#include <functional>

// A button: a title (plain or attributed) centred over an image, which is
// shrunk to fit its bounds but never enlarged (a frame larger than the image
// gives a finger more room around the same face), a selected state with its
// own image, a tag, and actions for touch down, touch up (inside or outside)
// and a tap (touch up inside). A finger on a touch screen and the mouse's
// left button are alike; a touch the system cancels (a shell's gesture took
// it) ends with a touch up and no tap.
// Extra subviews may be added like on any view; the title is not one.
// It keeps its drawing (see keepDrawing()): a subclass that draws more
// calls redraw() when that changes.
class PointButton : public PointView {
public:
    enum class State { Normal, Selected };
    using Action = std::function<void(PointButton* sender)>;

    explicit PointButton(QWidget* parent = nullptr);

    Kind kind() const override { return Kind::Button; }

    QString title() const { return title_.text(); }
    void setTitle(const QString& title);
    const AttributedText& attributedTitle() const { return title_; }
    void setAttributedTitle(const AttributedText& title);
    // The title's font.
    ViewFont viewFont() const override { return titleFont_; }
    void setViewFont(const ViewFont& font) override;
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color);

    // The selected state shows the normal image when it has none of its own.
    QPixmap image(State state) const;
    void setImage(const QPixmap& image, State state);
    // Where the image lies in the bounds: their centre, or centred along
    // their top edge (for a tap area that reaches below its face).
    enum class ImagePlace { Centre, Top };
    void setImagePlace(ImagePlace place);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void setTapAction(Action action) { tapAction_ = std::move(action); }
    void setTouchDownAction(Action action) { touchDownAction_ = std::move(action); }
    void setTouchUpAction(Action action) { touchUpAction_ = std::move(action); }
    // Runs the tap action as a finished touch inside would.
    void tap();

protected:
    void paintInPoints(QPainter& painter) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static void run(const Action& action, PointButton* sender);
    void released(QPointF at);

    AttributedText title_;
    ViewFont titleFont_{"ArialMT", 15};
    QColor titleColor_ = Qt::white;
    QPixmap normalImage_;
    QPixmap selectedImage_;
    ImagePlace imagePlace_ = ImagePlace::Centre;
    bool selected_ = false;
    int tag_ = 0;
    Action tapAction_;
    Action touchDownAction_;
    Action touchUpAction_;
};
