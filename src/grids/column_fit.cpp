// Column widths from text measures: the style's margins are those Qt draws cell and title text with.
#include "grids/column_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace grids {

namespace {

QStyle* styleOf(const QWidget* widget) { return widget != nullptr ? widget->style() : QApplication::style(); }

int headerMargin(const QWidget* header) { return styleOf(header)->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header); }

// Item views keep this much on either side of a cell's text before they elide it.
int cellTextMargin(const QWidget* view) {
    return styleOf(view)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

constexpr int kUnbounded = 1 << 20;

}  // namespace

int titleWidthOnLines(const QFontMetrics& metrics, const QString& title, int lines, const QWidget* header) {
    const int margins = 2 * headerMargin(header) + 2;
    if (title.isEmpty()) return margins;
    const int allowed = lines * metrics.lineSpacing() + (metrics.height() - metrics.lineSpacing());
    const auto fits = [&](int width) {
        const QRect r = metrics.boundingRect(QRect(0, 0, width, kUnbounded), Qt::TextWordWrap, title);
        return r.width() <= width && r.height() <= allowed;
    };
    int high = metrics.horizontalAdvance(title) + 1;  // one line always fits
    int low = 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (fits(mid)) high = mid;
        else low = mid + 1;
    }
    return high + margins;
}

int titleHeightOnLines(const QFontMetrics& metrics, int lines, const QWidget* header) {
    return lines * metrics.lineSpacing() + (metrics.height() - metrics.lineSpacing()) + 2 * headerMargin(header) + 2;
}

int digitsCellWidth(const QFontMetrics& metrics, int digits, const QWidget* view) {
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return digits * widest + 2 * cellTextMargin(view) + 1;
}

int cellTextRoom(int cellWidth, const QWidget* view) { return cellWidth - 2 * cellTextMargin(view); }

}  // namespace grids
