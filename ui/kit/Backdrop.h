#pragma once

#include <QPixmap>

class QWidget;

// What the window draws under a view, inside the view's rectangle: its
// ancestors (each without its children) and, at every level, the siblings
// stacked below the branch that leads to the view, with their children.
// Nothing stacked above the view, nor the view itself, is drawn. The pixmap
// is at the view's device pixel ratio; where nothing draws, it is clear.
class Backdrop {
public:
    Backdrop() = delete;
    static QPixmap under(const QWidget& view);
};
