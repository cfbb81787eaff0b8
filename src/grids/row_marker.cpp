// Painting the three row markers.
#include "grids/row_marker.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace grids {

QPixmap rowMarker(dataset::DataSetState state, Qt::LayoutDirection direction, int size, const QColor& color) {
    // Starts from a transparent square, so only the strokes drawn below cover the indicator's
    // background.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    switch (state) {
        case dataset::dsEdit: {
            // The pen width grows with the size but is never under one pixel. The I-beam is a
            // vertical stroke with serifs at 15 and 85 percent of the height.
            QPen pen(color, std::max(1.0, s / 10));
            painter.setPen(pen);
            painter.drawLine(QPointF(s / 2, s * 0.15), QPointF(s / 2, s * 0.85));
            painter.drawLine(QPointF(s * 0.3, s * 0.15), QPointF(s * 0.7, s * 0.15));
            painter.drawLine(QPointF(s * 0.3, s * 0.85), QPointF(s * 0.7, s * 0.85));
            break;
        }
        case dataset::dsInsert: {
            QPen pen(color, std::max(1.0, s / 9));
            painter.setPen(pen);
            const QPointF c(s / 2, s / 2);
            const double r = s * 0.32;
            // Three strokes through the centre, 60 degrees apart and the first one vertical, each
            // 2r long, make a six-pointed asterisk.
            for (int i = 0; i < 3; ++i) {
                const double a = 3.14159265358979 * (0.5 + i / 3.0);
                const QPointF d(r * std::cos(a), r * std::sin(a));
                painter.drawLine(c - d, c + d);
            }
            break;
        }
        default: {
            // Points from the indicator towards the row's cells.
            const bool left = direction == Qt::RightToLeft;
            QPolygonF triangle;
            if (left) triangle << QPointF(s * 0.7, s * 0.2) << QPointF(s * 0.7, s * 0.8) << QPointF(s * 0.3, s * 0.5);
            else triangle << QPointF(s * 0.3, s * 0.2) << QPointF(s * 0.3, s * 0.8) << QPointF(s * 0.7, s * 0.5);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawPolygon(triangle);
            break;
        }
    }
    return pixmap;
}

}  // namespace grids
