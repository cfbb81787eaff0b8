// Drawing the caption of a hot-key button: the button's frame by the style, the caption as one
// shaped line, the hot key's underline from the line's own cursor positions.
#include "dialogs/hot_key_button.h"

#include "dialogs/hot_keys.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

namespace dialogs {

namespace {

// The position of the hot key's letter in the caption without its marks, or -1.
int hotKeyPosition(const QString& caption) {
    int plain = 0;
    for (int i = 0; i < caption.size(); ++i, ++plain) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            ++i;  // a literal ampersand
            continue;
        }
        return i + 1 < caption.size() ? plain : -1;
    }
    return -1;
}

}  // namespace

void HotKeyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    QString plain = stripHotKeyMarks(caption);
    plain.replace(QStringLiteral("&&"), QStringLiteral("&"));
    QTextLayout layout(plain, font());
    QTextOption textOption;
    textOption.setTextDirection(layoutDirection());
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    QPointF origin(contents.center().x() - line.naturalTextWidth() / 2.0 - line.x(),
                   contents.center().y() - line.height() / 2.0);
    if (option.state.testFlag(QStyle::State_Sunken)) {
        origin += QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(ink);
    layout.draw(&painter, origin);

    const int hotKey = hotKeyPosition(caption);
    if (hotKey < 0 || !style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) return;
    // The letter's extent in the shaped line, whichever way the line reads.
    const qreal from = line.cursorToX(hotKey);
    const qreal to = line.cursorToX(hotKey + 1);
    const qreal y = origin.y() + line.ascent() + std::max<qreal>(1.0, fontMetrics().underlinePos());
    painter.drawLine(QPointF(origin.x() + std::min(from, to), y), QPointF(origin.x() + std::max(from, to) - 1, y));
}

}  // namespace dialogs
