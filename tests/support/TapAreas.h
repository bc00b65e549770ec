#pragma once

#include "ui/kit/PointButton.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

// The buttons a finger can reach on a screen: every shown button that takes
// mouse events, with its area in the window's pixels, as far as its parents
// let taps through (a child gets none outside them). A tap where two of them
// overlap goes to whichever is stacked higher, so one steals the other's taps.
struct TapArea {
    const PointButton* button;
    QRect area;
};

inline QString tapAreaName(const PointButton& button)
{
    const QString title = button.title();
    return title.isEmpty() ? QString("tag %1 at %2,%3").arg(button.tag()).arg(button.x()).arg(button.y()) : title;
}

inline std::vector<TapArea> tapAreas(const QWidget& window)
{
    std::vector<TapArea> areas;
    // The views carry no meta-object of their own, so findChildren cannot tell
    // a button from any other widget.
    for (const QWidget* child : window.findChildren<const QWidget*>()) {
        const auto* button = dynamic_cast<const PointButton*>(child);
        if (button == nullptr || !button->isVisibleTo(&window) || !button->isEnabled() ||
            button->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        QRect area = QRect(button->mapTo(&window, QPoint(0, 0)), button->size()) & window.rect();
        for (const QWidget* parent = button->parentWidget(); parent && parent != &window;
             parent = parent->parentWidget())
            area &= QRect(parent->mapTo(&window, QPoint(0, 0)), parent->size());
        areas.push_back({button, area});
    }
    return areas;
}

// "A over B" for every pair of reachable buttons whose areas overlap, where
// neither holds the other (a button inside a button is the inner one's area).
inline std::vector<std::string> overlappingTapAreas(const QWidget& window)
{
    const std::vector<TapArea> areas = tapAreas(window);
    std::vector<std::string> overlaps;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            const TapArea& a = areas[i];
            const TapArea& b = areas[j];
            if (a.button->isAncestorOf(b.button) || b.button->isAncestorOf(a.button))
                continue;
            if (a.area.intersects(b.area))
                overlaps.push_back((tapAreaName(*a.button) + " / " + tapAreaName(*b.button)).toStdString());
        }
    }
    return overlaps;
}

// "NAME WxH" for every reachable button whose area is less than `points` on
// its shorter side, in the layout's points: a finger wants 44 of them.
inline std::vector<std::string> tapAreasSmallerThan(const QWidget& window, double points)
{
    std::vector<std::string> small;
    const double ppp = PointView::pixelsPerPoint();
    for (const TapArea& a : tapAreas(window)) {
        const double width = a.area.width() / ppp;
        const double height = a.area.height() / ppp;
        if (std::min(width, height) < points)
            small.push_back((tapAreaName(*a.button) + QString(" %1x%2").arg(width).arg(height)).toStdString());
    }
    return small;
}
