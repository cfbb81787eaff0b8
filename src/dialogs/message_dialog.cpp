// Building, showing and removing the message box. The layout follows the box's font: every
// margin and size below is a number of font units, so the box keeps its proportions at any font.
#include "dialogs/message_dialog.h"

#include "dialogs/hot_key_button.h"
#include "dialogs/hot_keys.h"
#include "dialogs/message_dialog_window.h"
#include "dialogs/message_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <stdexcept>

namespace dialogs {

namespace {

// value * numerator / denominator, rounded to the nearest integer, halves away from zero.
int mulDiv(int value, int numerator, int denominator) {
    // Widening to long long keeps value * numerator from overflowing int; adding half before the
    // truncating division rounds it, so mulDiv(5, 7, 4) is (35 + 2) / 4 = 9 and mulDiv(-5, 7, 4)
    // is (-35 - 2) / 4 = -9.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

QSize singleLineSize(const QFontMetrics& metrics, const QString& caption) {
    // An empty rectangle with TextSingleLine measures the caption on one line at its natural
    // width; TextShowMnemonic keeps a hot-key "&" out of the measured text.
    return metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, caption).size();
}

// Breaks text into lines no wider than width, the way a word-wrapped control would.
QString wrapToWidth(const QFont& font, const QString& text, int width) {
    QStringList lines;
    // Each paragraph gets its own QTextLayout, so a "\n" in the text always forces a break.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A wrap width of zero or less, which a narrow check box column can produce, is raised
            // to one pixel so every line still gets a positive width.
            line.setLineWidth(std::max(width, 1));
            // Each line is cut from the paragraph by its character range; trimming drops the
            // spaces left at the break.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // An empty paragraph adds an empty line, so blank lines between paragraphs survive the
        // join.
        if (paragraph.isEmpty()) lines << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

// Moves every control to the mirror place within its parent, at all levels.
void mirrorChildren(QWidget& parent) {
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Top-level children are skipped, since their geometry is not placed within this parent.
        if (child->isWindow()) continue;
        QRect r = child->geometry();
        // The left edge becomes the parent width minus the old right edge: in a 300-pixel parent,
        // a control at 10 with width 80 moves to 300 - 10 - 80 = 210.
        r.moveLeft(parent.width() - r.left() - r.width());
        child->setGeometry(r);
        // The control keeps its width, so its own children mirror within the same span.
        mirrorChildren(*child);
    }
}

MsgDlgButtons withHelp(MsgDlgButtons buttons, int helpContext) {
    // A help context of 0 means no help, so only a non-zero one adds mbHelp.
    return helpContext != 0 ? buttons | mbHelp : buttons;
}

MsgDlgBtn defaultButtonOf(MsgDlgButtons buttons) {
    if (buttons.contains(mbOK)) return mbOK;
    if (buttons.contains(mbYes)) return mbYes;
    // mbRetry is returned even when it is not in the set; then no button matches at build time and
    // none becomes the default.
    return mbRetry;
}

// Twenty-seven hyphens and a CRLF, the separator between the parts of getDialogText.
QString hyphenLine() { return QString(27, QLatin1Char('-')) + QStringLiteral("\r\n"); }

}  // namespace

DialogMeasures dialogMeasures(const QFontMetrics& metrics, const std::vector<QString>& buttonCaptions) {
    const int a = metrics.averageCharWidth();
    const int h = metrics.height();
    // Example with an average character width of 7 and a height of 16: horz(8) is 14 pixels,
    // vert(6) is 12, horz(60) is 105, vert(14) is 28 and horz(260) is 455.
    auto horz = [a](int units) { return mulDiv(units, a, 4); };
    auto vert = [h](int units) { return mulDiv(units, h, 8); };

    DialogMeasures m;
    m.horzMargin = horz(8);
    m.vertMargin = vert(6);
    m.horzSpacing = horz(8);
    m.vertSpacing = vert(5);
    m.buttonWidth = horz(60);
    m.buttonHeight = vert(14);
    for (const QString& caption : buttonCaptions) {
        const QSize size = singleLineSize(metrics, caption);
        // Every button takes one size: the base of 60 by 14 units, grown to the widest caption
        // plus 8 pixels and the tallest plus 4.
        m.buttonWidth = std::max(m.buttonWidth, size.width() + 8);
        m.buttonHeight = std::max(m.buttonHeight, size.height() + 4);
    }
    m.buttonSpacing = horz(4);
    m.minWidth = horz(260);
    return m;
}

MessageDialog::MessageDialog(QObject* owner) : QObject(owner) {}

// Destroying the component while the box is open still records the duration, unlinks the check box
// and deletes the window.
MessageDialog::~MessageDialog() { finishShow(); }

Qt::LayoutDirection MessageDialog::biDiMode() const {
    // While following the application, its direction is read anew on every call.
    return m_parentBiDiMode ? QGuiApplication::layoutDirection() : m_biDiMode;
}

void MessageDialog::setBiDiMode(Qt::LayoutDirection value) {
    m_biDiMode = value;
    // An explicit direction stops following the application, as setFont does for the font.
    m_parentBiDiMode = false;
}

QFont MessageDialog::font() const { return m_parentFont ? QApplication::font("QMenu") : m_font; }

void MessageDialog::setFont(const QFont& value) {
    m_font = value;
    m_parentFont = false;
}

QDialog* MessageDialog::dialog() const { return m_dialog.get(); }

// While open, the clock started at the end of build is read; once closed, the figure finishShow
// saved.
qint64 MessageDialog::showDuration() const { return m_dialog ? m_shownClock.elapsed() : m_showTicks; }

int MessageDialog::show(const QString& msg, MsgDlgType dlgType, MsgDlgButtons buttons, MsgDlgBtn defaultButton,
                        int helpContext) {
    // One component shows one box at a time: a second Show from inside the first (say from an
    // event handler) would pull the open window away from under its own modal loop.
    if (m_dialog) throw std::logic_error("The message box is already open");
    // The window and the check box link never outlive this call, whatever happens in it.
    struct CleanUp {
        MessageDialog& dialog;
        // Runs on a normal return and when build, exec or the rethrow below throws, so the box is
        // always removed before show leaves.
        ~CleanUp() { dialog.finishShow(); }
    } cleanUp{*this};

    // The window is stored before build, so dialog() already returns it while the controls are
    // made.
    m_dialog = std::make_unique<MessageDialogWindow>(*this, helpContext);
    MessageDialogWindow& window = *m_dialog;
    build(window, msg, dlgType, buttons, defaultButton);

    // exec runs the modal loop until a button, Esc or closing the window calls done with a result.
    const int result = window.exec();
    // An exception the window kept from a handler during the loop is raised here, after exec has
    // returned; the CleanUp above still removes the box.
    if (window.pendingError()) std::rethrow_exception(window.pendingError());
    return result;
}

int MessageDialog::show(const QString& fmt, const QVariantList& args, MsgDlgType dlgType, MsgDlgButtons buttons,
                        MsgDlgBtn defaultButton, int helpContext) {
    return show(formatMessage(fmt, args), dlgType, buttons, defaultButton, helpContext);
}

int MessageDialog::show(const QString& msg, MsgDlgType dlgType, MsgDlgButtons buttons, int helpContext) {
    return show(msg, dlgType, buttons, defaultButtonOf(buttons), helpContext);
}

int MessageDialog::show(const QString& fmt, const QVariantList& args, MsgDlgType dlgType, MsgDlgButtons buttons,
                        int helpContext) {
    return show(formatMessage(fmt, args), dlgType, buttons, helpContext);
}

void MessageDialog::build(MessageDialogWindow& window, const QString& msg, MsgDlgType dlgType,
                          MsgDlgButtons buttons, MsgDlgBtn defaultButton) {
    // The window: top-most, no border icons, the component's font and reading order.
    window.setFont(font());
    window.setLayoutDirection(biDiMode());
    window.setWindowTitle(m_captions.caption(dlgType));
    window.setWindowIcon(QApplication::windowIcon());
    QStyle* style = window.style();
    const QFontMetrics metrics(window.font());

    // Captions of the buttons in the set, in button order, with hot keys when wanted.
    std::vector<std::pair<MsgDlgBtn, QString>> rawCaptions;
    // The table kMsgDlgBtns, not the order the caller listed, fixes the order of captions and
    // buttons; a set holds each button once.
    for (const auto& b : kMsgDlgBtns)
        if (buttons.contains(b.button)) rawCaptions.emplace_back(b.button, m_buttonCaptions.caption(b.button));
    std::vector<QString> captions;
    if (m_autoHotKeys) {
        // withHotKeys needs each caption's button kind to leave mbOK and mbCancel without a key.
        captions = withHotKeys(rawCaptions);
    } else {
        for (const auto& c : rawCaptions) captions.push_back(c.second);
    }
    // Measured after the hot keys are added; the measuring leaves the added "&" out.
    const DialogMeasures m = dialogMeasures(metrics, captions);
    const int buttonCount = static_cast<int>(captions.size());
    const int buttonsWidth = m.buttonsWidth(buttonCount);

    // The message, word-wrapped within a third of the screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the box is laid out against a fixed 1024 by 768 rectangle, used as
    // both screen and work area.
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect workArea = screen ? screen->availableGeometry() : screenRect;
    QRect textRect;
    if (!msg.isEmpty()) {
        // The message may be as wide as a third of the screen (640 pixels on a 1920-pixel screen)
        // and grows downward as it wraps; displayText turns CR and CRLF into "\n" so this measure
        // matches what the label paints.
        const QSize size = metrics.boundingRect(QRect(0, 0, screenRect.width() / 3, 0), DialogMessageText::kTextFlags,
                                                DialogMessageText::displayText(msg)).size();
        textRect = QRect(QPoint(0, 0), size);
    } else {
        // An empty message takes no room, yet the margins still frame the box.
        textRect = QRect(0, 0, 0, 0);
    }
    textRect.moveTo(m.horzMargin, m.vertMargin);
    int textWidth = textRect.width();
    int width = 2 * m.horzMargin + textWidth;
    int height = 2 * m.vertMargin + textRect.height();

    // The icon, left of the message (mirrored later for right-to-left).
    const QIcon icon = m_icons.icon(dlgType);
    QSize iconSize;
    if (!icon.isNull()) {
        const int extent = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &window);
        iconSize = icon.actualSize(QSize(extent, extent));
    }
    if (!iconSize.isEmpty()) {
        // The text moves right past the icon and the gap, and the box widens by the same.
        textRect.translate(iconSize.width() + m.horzSpacing, 0);
        width += iconSize.width() + m.horzSpacing;
        if (textRect.height() < iconSize.height()) {
            // A text shorter than the icon is centred beside it: with an icon of 32 and a text of
            // 16 the text moves down 8 and the height grows by 16.
            textRect.translate(0, (iconSize.height() - textRect.height()) / 2);
            height += iconSize.height() - textRect.height();
        }
    }

    // Wide enough for the buttons, and never narrower than the minimum.
    if (width < 2 * m.horzMargin + buttonsWidth) {
        // Any extra width goes to the message column. Example: margins of 14 and three 105-pixel
        // buttons 7 apart need 14 + 329 + 14 = 357, so a 200-pixel box widens by 157; a minimum of
        // 455 then adds 98 more.
        textWidth += 2 * m.horzMargin + buttonsWidth - width;
        width = 2 * m.horzMargin + buttonsWidth;
    }
    if (width < m.minWidth) {
        textWidth += m.minWidth - width;
        width = m.minWidth;
    }

    // The check box: its caption wraps within the message column beside the glyph.
    QCheckBox* checkBox = nullptr;
    QSize checkSize;
    if (m_checkBox.visible()) {
        checkBox = new QCheckBox(&window);
        checkBox->setObjectName(QStringLiteral("CheckBox"));
        const int glyphWidth = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, checkBox);
        const int glyphHeight = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, checkBox);
        // The gap between glyph and caption is the style's own when it needs more than 4 pixels.
        const int gap = std::max(4, style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, checkBox));
        const QFont boxFont = window.font();
        // The caption wraps in the column that remains beside the glyph and the gap.
        const int wrapWidth = textWidth - glyphWidth - gap;
        auto present = [boxFont, wrapWidth](const QString& caption) { return wrapToWidth(boxFont, caption, wrapWidth); };
        // m_checkBox gets the widget and the wrapping function; finishShow unlinks it before the
        // window goes.
        m_checkBox.link(checkBox, present);
        // The already wrapped caption is measured as it stands; flags of 0 add no further
        // wrapping.
        const QSize textSize = metrics.boundingRect(QRect(), 0, present(m_checkBox.caption())).size();
        const QSize hint = checkBox->sizeHint();
        // The size is at least the style's own size hint, and as tall as the tallest of text,
        // glyph and hint.
        checkSize = QSize(std::max(textSize.width() + glyphWidth + gap, hint.width()),
                          std::max({textSize.height(), glyphHeight, hint.height()}));
        // A check box wider than the column widens both the column and the box.
        if (textWidth < checkSize.width()) {
            width += checkSize.width() - textWidth;
            textWidth = checkSize.width();
        }
    }
    // Set only now, after every widening, so the message label spans the final column.
    textRect.setWidth(textWidth);

    // Controls: icon, message, check box.
    if (!iconSize.isEmpty()) {
        auto* image = new QLabel(&window);
        image->setObjectName(QStringLiteral("Image"));
        // The icon sits at the top-left margin; the message was already moved right of it.
        image->setGeometry(m.horzMargin, m.vertMargin, iconSize.width(), iconSize.height());
        image->setAlignment(Qt::AlignCenter);
        image->setPixmap(icon.pixmap(iconSize));
    }
    DialogMessageText* message = nullptr;
    if (!msg.isEmpty()) {
        message = new DialogMessageText(msg, &window);
        message->setObjectName(QStringLiteral("Message"));
        message->setGeometry(textRect);
    }
    if (checkBox) {
        // The check box starts at the current height, below the message and its bottom margin, and
        // a margin is added beneath it.
        checkBox->setGeometry(textRect.left(), height, checkSize.width(), checkSize.height());
        height += m.vertMargin + checkSize.height();
    }

    // The buttons panel, buttons flush right in table order.
    QWidget* panel = nullptr;
    if (buttonCount > 0) {
        panel = new QWidget(&window);
        panel->setObjectName(QStringLiteral("ButtonsPanel"));
        panel->setAutoFillBackground(true);
        panel->setGeometry(0, height, width, 2 * m.vertSpacing + m.buttonHeight - 1);
        auto* line = new QWidget(panel);
        line->setObjectName(QStringLiteral("ButtonsPanelLine"));
        line->setBackgroundRole(QPalette::Mid);
        line->setAutoFillBackground(true);
        // A one-pixel line in the palette's Mid colour runs along the top of the panel.
        line->setGeometry(0, 0, width, 1);

        // Esc clicks this button: mbCancel, else mbNo, else mbOK; when none of them is in the set,
        // no button matches and Esc does nothing.
        const MsgDlgBtn cancel = buttons.contains(mbCancel) ? mbCancel : buttons.contains(mbNo) ? mbNo : mbOK;
        // Buttons end one margin from the right edge: in a 455-pixel box with 329 pixels of
        // buttons the first starts at 455 - 329 - 14 = 112, the next at 224 and 336.
        int x = panel->width() - buttonsWidth - m.horzMargin;
        for (int i = 0; i < buttonCount; ++i) {
            // rawCaptions and captions share indices, so the kind and the hot-keyed caption belong
            // to the same button.
            const MsgDlgBtnInfo& info = buttonInfo(rawCaptions[static_cast<std::size_t>(i)].first);
            auto* button = new HotKeyButton(captions[static_cast<std::size_t>(i)], panel);
            button->setObjectName(QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
            button->setGeometry(x, m.vertSpacing, m.buttonWidth, m.buttonHeight);
            // The window records the kind and result code; a click closes it with that result,
            // except on the help button.
            window.addButton(button, info.button, info.result);
            if (info.button == defaultButton) {
                button->setDefault(true);
                // The default button also takes the focus, given to it when the window is shown.
                window.setFocusButton(button);
            }
            if (info.button == cancel) window.setCancelButton(button);
            x += m.buttonWidth + m.buttonSpacing;
        }
    }

    // The client area ends below the panel; the fixed size keeps the window from being resized.
    const int clientHeight = height + (panel ? m.buttonHeight + 2 * m.vertSpacing : 0);
    window.setFixedSize(width, clientHeight);

    // Placement works on the whole window, frame included; the platform knows the frame once
    // the native window exists.
    window.winId();
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    QSize windowSize(width + frame.left() + frame.right(), clientHeight + frame.top() + frame.bottom());

    // Centred or at the chosen corner; if it runs below the work area, it is lifted (and
    // shortened to the work area when taller).
    QPoint pos = m_topLeft == QPoint(-1, -1)
                     ? screenRect.center() - QPoint(windowSize.width() / 2, windowSize.height() / 2)
                     : m_topLeft;
    // A window running past the bottom of the work area is shortened to its height when taller,
    // then lifted so its bottom meets the work area's: a 300-pixel window at y 900 in a 1040-pixel
    // work area from 0 moves to 740.
    if (pos.y() + windowSize.height() > workArea.top() + workArea.height()) {
        if (workArea.height() < windowSize.height()) {
            windowSize.setHeight(workArea.height());
            window.setFixedSize(width, windowSize.height() - frame.top() - frame.bottom());
        }
        pos.setY(workArea.top() + workArea.height() - windowSize.height());
    }

    // A shortened window squeezes the message into what is left above the buttons.
    if (panel && message && window.height() - panel->height() < textRect.height()) {
        message->resize(message->width(), window.height() - panel->height());
        QFont smaller = message->font();
        if (smaller.pointSizeF() > 0) {
            smaller.setPointSizeF(std::max(1.0, smaller.pointSizeF() - 2));
        } else {
            smaller.setPixelSize(std::max(1, smaller.pixelSize() - 2));
        }
        message->setFont(smaller);
        panel->move(panel->x(), message->height());
    }

    // Mirroring follows every placement and resize, so a right-to-left box mirrors the final
    // geometry.
    if (window.layoutDirection() == Qt::RightToLeft) mirrorChildren(window);

    if (m_callbackTimer) {
        // Owned by the window, the timer stops and goes with it; each tick goes through the
        // window's runHandler, as the show and close notifications do.
        auto* timer = new QTimer(&window);
        timer->setObjectName(QStringLiteral("Timer"));
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, &window, [this, &window] {
            window.runHandler([this] { notifyCallbackTimer(); });
        });
        timer->start();
    }

    // Keep the window inside the work area.
    m_shownClock.start();
    // Left and top are clamped first; the right and bottom checks then keep a 5-pixel gap and win
    // when the window is larger than the work area. Example: 500 wide at x 1600 in a 1920-wide
    // work area from 0 moves to 1415.
    pos.setX(std::max(pos.x(), workArea.left()));
    pos.setY(std::max(pos.y(), workArea.top()));
    if (pos.x() + windowSize.width() > workArea.left() + workArea.width())
        pos.setX(workArea.left() + workArea.width() - windowSize.width() - 5);
    if (pos.y() + windowSize.height() > workArea.top() + workArea.height())
        pos.setY(workArea.top() + workArea.height() - windowSize.height() - 5);
    window.move(pos);

    // Last, so that every child made above gets the filter that catches Ctrl+C.
    window.watchKeysOfChildren();
}

void MessageDialog::finishShow() {
    if (!m_dialog) return;
    // Saved before the window goes so showDuration still answers after close; a clock never
    // started, when build threw first, gives 0.
    m_showTicks = m_shownClock.isValid() ? m_shownClock.elapsed() : 0;
    // The check box widget is deleted with the window, so the link is dropped first.
    m_checkBox.unlink();
    // Resetting deletes the window with all its controls and the timer.
    m_dialog.reset();
}

QString MessageDialog::getDialogText() const {
    if (!m_dialog) return {};
    const QString line = hyphenLine();
    // Found by the object name build gives the message label; a box without a message contributes
    // an empty line.
    const auto* message = m_dialog->findChild<QLabel*>(QStringLiteral("Message"));
    QString buttons;
    for (const QPushButton* button : m_dialog->buttons())
        buttons += QString(button->text()).remove(QLatin1Char('&')) + QStringLiteral("   ");
    return line + m_dialog->windowTitle() + QStringLiteral("\r\n") + line + (message ? message->text() : QString()) +
           QStringLiteral("\r\n") + line + buttons + QStringLiteral("\r\n") + line;
}

void MessageDialog::notifyShow() {
    if (m_onShow) m_onShow(*this);
}

void MessageDialog::notifyClose() {
    if (m_onClose) m_onClose(*this);
}

void MessageDialog::notifyCallbackTimer() {
    if (m_onCallbackTimer) m_onCallbackTimer(*this);
}

void MessageDialog::showMessage(const QString& msg, int helpContext) {
    // With mbOK the only answer (besides mbHelp), defaultButtonOf makes OK the default and Esc
    // clicks it.
    show(msg, mtCustom, withHelp({mbOK}, helpContext), helpContext);
}

void MessageDialog::showWarning(const QString& msg, int helpContext) {
    show(msg, mtWarning, withHelp({mbOK}, helpContext), helpContext);
}

void MessageDialog::showError(const QString& msg, int helpContext) {
    show(msg, mtError, withHelp({mbOK}, helpContext), helpContext);
}

void MessageDialog::inform(const QString& msg, int helpContext) {
    show(msg, mtInformation, withHelp({mbOK}, helpContext), helpContext);
}

bool MessageDialog::confirm(const QString& msg, MsgDlgBtn defaultButton, int helpContext) {
    // Only mrYes gives true; Esc clicks No, the cancel fallback, and closing the window gives
    // mrCancel, both false.
    return show(msg, mtConfirmation, withHelp({mbYes, mbNo}, helpContext), defaultButton, helpContext) == mrYes;
}

int MessageDialog::yesNoCancel(const QString& msg, MsgDlgBtn defaultButton, int helpContext) {
    return show(msg, mtConfirmation, withHelp({mbYes, mbNo, mbCancel}, helpContext), defaultButton, helpContext);
}

int MessageDialog::yesNoAllCancel(const QString& msg, MsgDlgBtn defaultButton, int helpContext) {
    return show(msg, mtConfirmation, withHelp({mbYes, mbNo, mbCancel, mbNoToAll, mbYesToAll}, helpContext),
                defaultButton, helpContext);
}

int MessageDialog::retryIgnoreAbort(const QString& msg, MsgDlgBtn defaultButton, int helpContext) {
    // None of mbCancel, mbNo or mbOK is in the set, so Esc does nothing; closing the window still
    // returns mrCancel through reject.
    return show(msg, mtWarning, withHelp({mbAbort, mbRetry, mbIgnore}, helpContext), defaultButton, helpContext);
}

}  // namespace dialogs
