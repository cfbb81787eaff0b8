// The box's geometry against the font's own measures: margins, button sizes and places, the
// minimum width, the right-to-left mirror, wrapping, and keeping the box inside the work area.
#include "dialogs/dialog_captions.h"
#include "dialogs/message_dialog.h"
#include "qt_test_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <cmath>

namespace dialogs {
namespace {

using test::whenModalShown;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The unit figures of the box, computed here from the font independently of the box.
struct Units {
    // Dialog units are recomputed from the font: a horizontal unit is a quarter of the average
    // character width and a vertical unit is an eighth of the font height, each rounded half up.
    explicit Units(const QFont& font) : metrics(font), a(metrics.averageCharWidth()), h(metrics.height()) {}
    // Example: with a = 7, horz(60) = floor(105 + 0.5) = 105 and horz(4) = 7.
    int horz(int n) const { return static_cast<int>(std::floor(n * a / 4.0 + 0.5)); }
    // Example: with h = 17, vert(5) = floor(10.625 + 0.5) = 11 and vert(14) = floor(29.75 + 0.5) =
    // 30.
    int vert(int n) const { return static_cast<int>(std::floor(n * h / 8.0 + 0.5)); }
    QFontMetrics metrics;
    int a;
    int h;
};

// Geometry captured while the modal box is open, with buttons keyed by object name. iconExtent is
// the width the system icon actually gets, which can be smaller than the requested size.
struct Snapshot {
    QSize client;
    QRect image, message, panel;
    std::map<QString, QRect> buttons;
    QFont font;
    int iconExtent = 0;
};

// The callback must be registered before show, because show blocks until the box closes. The
// callback fills s by reference, measures, and then ends the modal loop, so s is complete when
// show returns.
Snapshot showAndMeasure(MessageDialog& dialog, const QString& msg, MsgDlgType type, MsgDlgButtons buttons) {
    Snapshot s;
    whenModalShown([&](QDialog& d) {
        s.client = d.size();
        s.font = d.font();
        const int extent = d.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &d);
        s.iconExtent = systemDialogIcon(type).actualSize(QSize(extent, extent)).width();
        if (auto* w = d.findChild<QLabel*>(QStringLiteral("Image"))) s.image = w->geometry();
        if (auto* w = d.findChild<QLabel*>(QStringLiteral("Message"))) s.message = w->geometry();
        if (auto* w = d.findChild<QWidget*>(QStringLiteral("ButtonsPanel"))) s.panel = w->geometry();
        for (QPushButton* b : d.findChildren<QPushButton*>()) s.buttons[b->objectName()] = b->geometry();
        // Without done, show would never return and the test would hang.
        d.done(mrCancel);
    });
    dialog.show(msg, type, buttons, 0);
    return s;
}

TEST(MessageDialogLayout, RightToLeftConfirmationMatchesTheFontMeasures) {
    MessageDialog dialog;
    dialog.setBiDiMode(Qt::RightToLeft);
    const QString question = u("آيا مطمئن هستيد ركورد انتخاب شده حذف شود؟");
    const Snapshot s = showAndMeasure(dialog, question, mtConfirmation, {mbYes, mbNo});
    const Units units(s.font);

    // Buttons: 60 horizontal units wide (the short captions need less), 14 vertical units high.
    ASSERT_EQ(s.buttons.size(), 2u);
    // std::map::at throws if a button with that object name was not created.
    const QRect yes = s.buttons.at(QStringLiteral("Yes"));
    const QRect no = s.buttons.at(QStringLiteral("No"));
    EXPECT_EQ(yes.width(), units.horz(60));
    EXPECT_EQ(yes.height(), units.vert(14));
    EXPECT_EQ(no.size(), yes.size());
    EXPECT_GE(yes.width(), units.metrics.horizontalAdvance(u("بلي")) + 8);

    // Mirrored: No flush left at the margin, Yes to its right after the button spacing.
    EXPECT_EQ(no.left(), units.horz(8));
    // QRect::right() is left + width - 1, so adding 1 gives the edge where the spacing starts.
    EXPECT_EQ(yes.left(), no.right() + 1 + units.horz(4));
    EXPECT_EQ(yes.top(), units.vert(5));

    // The window is at least the minimum width; the panel spans it below the message.
    EXPECT_GE(s.client.width(), units.horz(260));
    EXPECT_EQ(s.panel.width(), s.client.width());
    // Example with h = 16: vert(5) = 10 and vert(14) = 28, so the panel is 47 high. The client
    // then ends at panel.top + 48, one pixel below the panel.
    EXPECT_EQ(s.panel.height(), 2 * units.vert(5) + units.vert(14) - 1);
    EXPECT_EQ(s.client.height(), s.panel.top() + units.vert(14) + 2 * units.vert(5));

    // Icon on the right at the margins; the message to its left, one line, not clipped.
    EXPECT_EQ(s.image.size(), QSize(s.iconExtent, s.iconExtent));
    // Mirrored layout: the icon's right edge sits one horizontal margin in from the window's right
    // edge.
    EXPECT_EQ(s.image.right() + 1, s.client.width() - units.horz(8));
    EXPECT_EQ(s.image.top(), units.vert(6));
    EXPECT_EQ(s.message.right() + 1, s.image.left() - units.horz(8));
    EXPECT_GE(s.message.width(), units.metrics.horizontalAdvance(question));
    EXPECT_GE(s.message.height(), units.metrics.height());
    // The panel starts below whichever is lower, the message or the icon.
    EXPECT_GE(s.panel.top(), std::max(s.message.bottom(), s.image.bottom()) + 1);
}

// The buttons are passed as Cancel, No, Yes, yet they are laid out in table order Yes, No, Cancel,
// with the last one flush against the right margin.
TEST(MessageDialogLayout, LeftToRightKeepsButtonsFlushRightInTableOrder) {
    MessageDialog dialog;
    dialog.setBiDiMode(Qt::LeftToRight);
    const Snapshot s = showAndMeasure(dialog, u("Save changes?"), mtConfirmation, {mbCancel, mbNo, mbYes});
    const Units units(s.font);
    const QRect yes = s.buttons.at(QStringLiteral("Yes"));
    const QRect no = s.buttons.at(QStringLiteral("No"));
    const QRect cancel = s.buttons.at(QStringLiteral("Cancel"));
    EXPECT_LT(yes.left(), no.left());
    EXPECT_LT(no.left(), cancel.left());
    EXPECT_EQ(cancel.right() + 1, s.client.width() - units.horz(8));
    EXPECT_EQ(s.image.left(), units.horz(8));
    // The message starts after the left margin, the icon and a second margin.
    EXPECT_EQ(s.message.left(), units.horz(8) + s.iconExtent + units.horz(8));
}

// Hot keys are turned off so no mark is inserted into the caption, which keeps its measured width
// equal to the drawn text. Both buttons share the wider width.
TEST(MessageDialogLayout, LongCaptionWidensEveryButtonAndTheWindow) {
    MessageDialog dialog;
    const QString longCaption = u("اين دكمه عنواني بسيار طولاني دارد كه از شصت واحد بيشتر است");
    dialog.buttonCaptions().setYes(longCaption);
    dialog.setAutoHotKeys(false);
    const Snapshot s = showAndMeasure(dialog, u("x"), mtCustom, {mbYes, mbNo});
    const Units units(s.font);
    const int captionWidth = units.metrics.horizontalAdvance(longCaption);
    // The test only proves something if the caption is wider than the default 60-unit button.
    ASSERT_GT(captionWidth + 8, units.horz(60));
    const QRect yes = s.buttons.at(QStringLiteral("Yes"));
    EXPECT_GE(yes.width(), captionWidth + 8);
    EXPECT_LE(yes.width(), captionWidth + 8 + 2);  // measured on one line: no wrapping slack
    EXPECT_EQ(s.buttons.at(QStringLiteral("No")).width(), yes.width());
    EXPECT_GE(s.client.width(), 2 * units.horz(8) + 2 * yes.width() + units.horz(4));
    // No Image label is found, so the default QRect stays null.
    EXPECT_TRUE(s.image.isNull());  // mtCustom has no icon
}

TEST(MessageDialogLayout, LongMessageWrapsWithinAThirdOfTheScreen) {
    MessageDialog dialog;
    QString msg;
    for (int i = 0; i < 40; ++i) msg += u("كارگر ");
    const Snapshot s = showAndMeasure(dialog, msg, mtInformation, {mbOK});
    const Units units(s.font);
    // Wrapped within a third of the screen, however much wider the box may have grown since.
    const int third = QGuiApplication::primaryScreen()->geometry().width() / 3;
    // This is the ceiling of the text width over a third of the screen. Example: advance 1500 and
    // third 640 give (1500 + 639) / 640 = 3 lines.
    const int lines = (units.metrics.horizontalAdvance(msg) + third - 1) / third;
    // This stops the test if the screen is so wide that the message would not need at least three
    // lines.
    ASSERT_GE(lines, 3);
    EXPECT_GE(s.message.height(), lines * units.metrics.lineSpacing());
}

TEST(MessageDialogLayout, CarriageReturnLineFeedBreaksTheLine) {
    MessageDialog one, two;
    const Snapshot single = showAndMeasure(one, u("فايل ليست ماهانه وجود ندارد."), mtError, {mbOK});
    const Snapshot pair = showAndMeasure(two, u("فايل ليست ماهانه وجود ندارد.\r\nDSKKAR00.DBF"), mtError, {mbOK});
    // The message with "\r\n" must be at least one line spacing taller than the same text without
    // it.
    EXPECT_GE(pair.message.height(), single.message.height() + QFontMetrics(pair.font).lineSpacing());
}

TEST(MessageDialogLayout, CheckBoxSitsUnderTheMessageAndFits) {
    MessageDialog dialog;
    dialog.setBiDiMode(Qt::RightToLeft);
    dialog.checkBox().setVisible(true);
    dialog.checkBox().setCaption(u("اين پرسش را ديگر نپرس"));
    QRect box, message;
    QSize hint;
    int panelTop = 0;
    whenModalShown([&](QDialog& d) {
        auto* cb = d.findChild<QCheckBox*>();
        ASSERT_NE(cb, nullptr);
        box = cb->geometry();
        hint = cb->sizeHint();
        message = d.findChild<QLabel*>(QStringLiteral("Message"))->geometry();
        panelTop = d.findChild<QWidget*>(QStringLiteral("ButtonsPanel"))->y();
        d.done(mrCancel);
    });
    dialog.show(u("x"), mtConfirmation, {mbYes, mbNo}, 0);
    // In right-to-left mode the check box's right edge lines up with the message's right edge.
    EXPECT_EQ(box.right(), message.right());  // aligned with the message column (mirrored)
    EXPECT_GT(box.top(), message.top());
    EXPECT_GE(box.width(), hint.width());
    EXPECT_GE(box.height(), hint.height());
    // The check box must end at or above the top of the buttons panel.
    EXPECT_LE(box.bottom() + 1, panelTop);
}

TEST(MessageDialogLayout, WindowIsKeptInsideTheWorkArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case { QPoint topLeft; const char* name; };
    // The two cases start the box far off opposite corners of the screen; in both, the whole frame
    // must end up inside availableGeometry.
    const Case cases[] = {{QPoint(-400, -300), "above left"}, {QPoint(100000, 100000), "below right"}};
    for (const Case& c : cases) {
        MessageDialog dialog;
        dialog.setTopLeft(c.topLeft);
        QRect frame;
        whenModalShown([&](QDialog& d) {
            frame = d.frameGeometry();
            d.done(mrCancel);
        });
        dialog.inform(u("x"));
        EXPECT_GE(frame.left(), area.left()) << c.name;
        EXPECT_GE(frame.top(), area.top()) << c.name;
        EXPECT_LE(frame.right(), area.right()) << c.name;
        EXPECT_LE(frame.bottom(), area.bottom()) << c.name;
    }
}

// Two hundred lines are taller than any work area. The frame is cut to the area's height, the
// message fills the client height above the panel, the panel starts right below it, and the
// message font ends up smaller than the box's font.
TEST(MessageDialogLayout, TallMessageIsSqueezedAboveTheButtons) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QString msg;
    for (int i = 0; i < 200; ++i) msg += u("سطر\n");
    MessageDialog dialog;
    QSize client;
    int frameHeight = 0;
    QRect message, panel;
    QFont messageFont, boxFont;
    whenModalShown([&](QDialog& d) {
        client = d.size();
        frameHeight = d.frameGeometry().height();
        auto* label = d.findChild<QLabel*>(QStringLiteral("Message"));
        message = label->geometry();
        messageFont = label->font();
        boxFont = d.font();
        panel = d.findChild<QWidget*>(QStringLiteral("ButtonsPanel"))->geometry();
        d.done(mrCancel);
    });
    dialog.show(msg, mtInformation, {mbOK}, 0);
    EXPECT_EQ(frameHeight, area.height());
    EXPECT_EQ(message.height(), client.height() - panel.height());
    EXPECT_EQ(panel.top(), message.height());
    EXPECT_LT(messageFont.pointSizeF(), boxFont.pointSizeF());
}

}  // namespace
}  // namespace dialogs
