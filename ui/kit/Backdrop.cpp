/*
 * Rebuilds the picture beneath a view by painting from the window down to the view's parent. At
 * each level the ancestor comes first, then the siblings below the branch, so later drawing covers
 * earlier drawing as it does on the screen.
 */
#include "ui/kit/Backdrop.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// `part` drawn where it lies under `view`, into a painter in `view`'s pixels.
void drawUnder(QPainter& painter, const QWidget& view, QWidget& part, QWidget::RenderFlags flags)
{
    const QWidget* window = view.window();
    // The view's corner in the part's coordinates: a view at (50, 40) and a part at (20, 10) in
    // the window give (30, 30). Subtracting it again below leads back to the view's coordinates.
    const QPoint offset = view.mapTo(window, QPoint()) - part.mapTo(window, QPoint());
    const QRect area = QRect(offset, view.size()) & part.rect();
    if (!area.isEmpty())
        part.render(&painter, area.topLeft() - offset, QRegion(area), flags);
}

}  // namespace

QPixmap Backdrop::under(const QWidget& view)
{
    const double dpr = view.devicePixelRatioF();
    QPixmap pixmap(view.size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    std::vector<QWidget*> branch;
    // Stops after the window, since a window can itself have a parent widget, which is not part of
    // its picture.
    for (QWidget* level = view.parentWidget(); level; level = level->isWindow() ? nullptr : level->parentWidget())
        branch.push_back(level);
    std::reverse(branch.begin(), branch.end());
    QPainter painter(&pixmap);
    for (std::size_t index = 0; index < branch.size(); ++index) {
        QWidget& level = *branch[index];
        const QObject* towardView = index + 1 < branch.size() ? branch[index + 1] : &view;
        // Only a window fills its background unasked, as it does on the screen.
        drawUnder(painter, view, level, level.isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        for (QObject* child : level.children()) {
            // Qt keeps child widgets in stacking order, lowest first, so everything from here on
            // lies above the view.
            if (child == towardView)
                break;
            auto* sibling = qobject_cast<QWidget*>(child);
            if (sibling && !sibling->isWindow() && !sibling->isHidden())
                drawUnder(painter, view, *sibling, QWidget::DrawChildren);
        }
    }
    return pixmap;
}
