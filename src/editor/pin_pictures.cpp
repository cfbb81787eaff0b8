// Drawing the pushpins: a head, a body, a collar and a needle, upright or turned on its side.
#include "editor/pin_pictures.h"

#include <QPainter>
#include <QPixmap>

namespace editor {

namespace {

constexpr int kSize = 16;

// The upright pin, head at the top and needle down, on a 16 x 16 grid.
void drawUprightPin(QPainter& painter, const QColor& ink) {
    QColor body = ink;
    body.setAlpha(90);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(ink);
    painter.drawRect(QRectF(4.5, 0.5, 7, 2));    // head
    painter.setBrush(body);
    painter.drawRect(QRectF(5.5, 2.5, 5, 5));    // body
    painter.setBrush(ink);
    painter.drawRect(QRectF(2.5, 7.5, 11, 2));   // collar
    painter.drawLine(QPointF(8, 10), QPointF(8, 15));  // needle
}

}  // namespace

QIcon pinPicture(PinPicture kind, const QColor& ink) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        if (kind == PinPicture::Unpinned) {
            // On its side, the needle pointing away from the folded panel's edge.
            painter.translate(kSize, 0);
            painter.rotate(90);
        }
        drawUprightPin(painter, ink);
    }
    return QIcon(pixmap);
}

}  // namespace editor
