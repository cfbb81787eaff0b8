// The printed form's drawing surface: millimetres turned into the device's units, the form's
// fonts, and right-to-left text in ruled cells. The page's printable area starts at (0, 0).
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <string_view>
#include <vector>

class QPainter;
class QPaintDevice;

namespace printout {

enum class FormFont { Title, Label, Cell, Bold };

class FormCanvas {
public:
    FormCanvas(QPainter& painter, QPaintDevice& device);

    // A length in millimetres, in the device's units.
    double mm(double millimetres) const { return millimetres * m_unitsPerMm; }
    double width() const { return m_width; }
    double height() const { return m_height; }

    // Text in a rectangle, right to left, wrapped at words where it must; framed when ruled.
    void text(const QRectF& rect, const QString& text, Qt::Alignment alignment, FormFont font, bool ruled);
    void text(const QRectF& rect, std::string_view utf8, Qt::Alignment alignment, FormFont font, bool ruled);
    // Text on one line in a ruled cell: made smaller where it is too wide (down to a size still
    // read easily), and cut short with an ellipsis where even that is too wide.
    void line(const QRectF& rect, std::string_view utf8, Qt::Alignment alignment, FormFont font);
    void frame(const QRectF& rect);

private:
    const QFont& font(FormFont which) const;

    QPainter& m_painter;
    QPaintDevice& m_device;
    double m_unitsPerMm;
    double m_width;
    double m_height;
    QFont m_fonts[4];
    // Their measures on the device, made once: every cell of every row is measured.
    std::vector<QFontMetricsF> m_metrics;
};

}  // namespace printout
