// Drawing the printed form's cells.
#include "printout/form_geometry.h"

#include <QPaintDevice>
#include <QPainter>
#include <QFontMetricsF>
#include <QPen>
#include <QTextOption>

#include "dialogs/persian_font.h"

#include <algorithm>

namespace printout {

namespace {

// Lengths arrive in millimetres and type sizes in points, and both are turned into device units
// through the device's dots per inch.
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// Type sizes in points, and the inner margin of a cell in millimetres.
constexpr double kTitlePoints = 12;
constexpr double kLabelPoints = 6.5;
constexpr double kCellPoints = 7.5;
constexpr double kCellPadding = 0.8;
constexpr double kRuleWidth = 0.2;
// The smallest share of its size a cell's text is made to fit its cell.
constexpr double kSmallestFit = 0.7;

// The size is rounded to the nearest whole pixel: 7.5 points at 600 dots per inch is 7.5 × 600 /
// 72 = 62.5, plus 0.5, truncated to 63.
QFont sizedFont(double points, double dotsPerInch, bool bold) {
    QFont font = dialogs::withPersianFamilies(QFont(QStringLiteral("Tahoma")));
    // In the device's own units, so that the size does not depend on the screen's resolution.
    font.setPixelSize(static_cast<int>(points * dotsPerInch / kPointsPerInch + 0.5));
    font.setBold(bold);
    return font;
}

}  // namespace

FormCanvas::FormCanvas(QPainter& painter, QPaintDevice& device)
    : m_painter(painter),
      m_device(device),
      m_unitsPerMm(device.logicalDpiX() / kMmPerInch),
      m_width(device.width()),
      m_height(device.height()) {
    const double dpi = device.logicalDpiX();
    m_fonts[static_cast<int>(FormFont::Title)] = sizedFont(kTitlePoints, dpi, true);
    m_fonts[static_cast<int>(FormFont::Label)] = sizedFont(kLabelPoints, dpi, false);
    m_fonts[static_cast<int>(FormFont::Cell)] = sizedFont(kCellPoints, dpi, false);
    m_fonts[static_cast<int>(FormFont::Bold)] = sizedFont(kCellPoints, dpi, true);
    // Measures are made in the order of m_fonts, so a FormFont's value indexes both m_fonts and
    // m_metrics, as line() relies on.
    for (const QFont& font : m_fonts) m_metrics.emplace_back(font, &device);
    m_painter.setLayoutDirection(Qt::RightToLeft);
    QPen pen(Qt::black);
    // The pen is set once here and never changed, so every frame and rule has this width, about
    // 4.7 units at 600 dots per inch.
    pen.setWidthF(mm(kRuleWidth));
    m_painter.setPen(pen);
}

const QFont& FormCanvas::font(FormFont which) const { return m_fonts[static_cast<int>(which)]; }

void FormCanvas::frame(const QRectF& rect) { m_painter.drawRect(rect); }

void FormCanvas::text(const QRectF& rect, const QString& text, Qt::Alignment alignment, FormFont which, bool ruled) {
    // The frame comes before the empty check, so an empty ruled cell still shows its rule.
    if (ruled) frame(rect);
    if (text.isEmpty()) return;
    const double pad = mm(kCellPadding);
    QTextOption option(alignment);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    m_painter.setFont(font(which));
    // Padding is taken off the left and right only; the rectangle's full height stays for
    // wrapping.
    m_painter.drawText(rect.adjusted(pad, 0, -pad, 0), text, option);
}

void FormCanvas::text(const QRectF& rect, std::string_view utf8, Qt::Alignment alignment, FormFont which, bool ruled) {
    text(rect, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), alignment, which, ruled);
}

void FormCanvas::line(const QRectF& rect, std::string_view utf8, Qt::Alignment alignment, FormFont which) {
    // The cell is framed unconditionally, even when its text is empty.
    frame(rect);
    QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (shown.isEmpty()) return;
    const QRectF inner = rect.adjusted(mm(kCellPadding), 0, -mm(kCellPadding), 0);
    QFont fitted = font(which);
    const double width = m_metrics[static_cast<std::size_t>(which)].horizontalAdvance(shown);
    if (width > inner.width()) {
        // Text 125 units wide in a 100-unit cell gives share 0.8, so 63 pixels become 50 and the
        // text fits whole; at 200 units the share 0.5 is raised to 0.7, 44 pixels, and the rest is
        // elided.
        const double share = std::max(kSmallestFit, inner.width() / width);
        // At least one pixel, so a very small font is never given a size of zero.
        fitted.setPixelSize(std::max(1, static_cast<int>(fitted.pixelSize() * share)));
        shown = QFontMetricsF(fitted, &m_device).elidedText(shown, Qt::ElideRight, inner.width());
    }
    QTextOption option(alignment);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    m_painter.setFont(fitted);
    m_painter.drawText(inner, shown, option);
}

}  // namespace printout
