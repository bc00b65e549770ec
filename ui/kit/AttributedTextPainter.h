#pragma once

#include "ui/kit/AttributedText.h"

#include <QColor>
#include <QRectF>

class QPaintDevice;
class QPainter;

// Draws an attributed text the way a label does: lines centred vertically
// in the area, aligned horizontally, wrapped unless one line is asked for.
class AttributedTextPainter {
public:
    struct Style {
        ViewFont font;
        QColor color;
        Qt::Alignment alignment = Qt::AlignLeft;
        int numberOfLines = 1;  // 0: as many as the text needs
    };

    static void paint(QPainter& painter, const QPaintDevice& device, const AttributedText& text, const Style& style,
                      const QRectF& area);
    // The width, in points, that the text takes laid out on one line.
    static double lineWidth(const QPaintDevice& device, const AttributedText& text, const Style& style);
};
