// The message box offscreen, driven like a user would: keys and clicks on the open box, the
// result codes that come back, captions, hot keys, the help button and the text Ctrl+C copies.
#include "dialogs/help.h"
#include "dialogs/message_dialog.h"
#include "dialogs/rtl_message_dlg.h"
#include "qt_test_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace dialogs {
namespace {

using test::keyTarget;
using test::whenModalShown;

// Each Persian literal passes through here so the expected and given strings are decoded from
// UTF-8 explicitly rather than through an implicit const char* conversion.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Shared by the confirmation, help and Ctrl+C tests; the copy test expects it back verbatim
// between separator lines.
const char* const kDeleteQuestion = "آيا مطمئن هستيد ركورد انتخاب شده حذف شود؟";

// Buttons are looked up by their fixed Latin object names, not by their Persian captions; a
// missing button yields nullptr, which is why callers assert before using it.
QPushButton* button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(QString::fromLatin1(name)); }

// Sorting by x() gives the on-screen order, so in a right-to-left box back() is the rightmost
// button; x() is relative to each button's parent, so this holds while the buttons share one
// panel.
std::vector<QPushButton*> buttonsLeftToRight(QDialog& d) {
    auto list = d.findChildren<QPushButton*>();
    std::vector<QPushButton*> v(list.begin(), list.end());
    std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return v;
}

// A Persian letter typed with Alt held, as a Persian keyboard sends it.
void altKey(QDialog& d, char16_t letter) {
    // The key code is the letter's own code point and the text is the letter itself, both with Alt
    // held, so hot-key matching by either key or text sees the letter.
    QTest::sendKeyEvent(QTest::Click, &keyTarget(d), Qt::Key(letter), QString(QChar(letter)), Qt::AltModifier);
}

// Enter and ClickDefault should both pick the default button, and Escape the cancel button;
// comparing them shows whether those two roles coincide.
enum class Answer { Enter, Escape, ClickDefault };

void answer(QDialog& d, Answer how) {
    switch (how) {
    case Answer::Enter: QTest::keyClick(&keyTarget(d), Qt::Key_Return); break;
    case Answer::Escape: QTest::keyClick(&keyTarget(d), Qt::Key_Escape); break;
    // Clicks every button flagged default; if none is, nothing is clicked and the box is left for
    // the driver's grace period to close.
    case Answer::ClickDefault:
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isDefault()) QTest::mouseClick(b, Qt::LeftButton);
        break;
    }
}

// With OK as the only button, all three answers must return mrOk, which proves OK is the default
// and also the cancel button.
TEST(RtlMessageDlg, ErrorBoxHasOneOkButtonThatIsDefaultAndCancel) {
    for (Answer how : {Answer::Enter, Answer::Escape, Answer::ClickDefault}) {
        QString title, caption;
        bool hasImage = false;
        int buttonCount = 0;
        // The action is queued before the blocking call and runs inside its modal loop; it only
        // records values, which are checked after the call returns.
        whenModalShown([&](QDialog& d) {
            title = d.windowTitle();
            hasImage = d.findChild<QLabel*>(QStringLiteral("Image")) != nullptr;
            buttonCount = static_cast<int>(d.findChildren<QPushButton*>().size());
            QPushButton* ok = button(d, "OK");
            // ASSERT here returns only from the lambda, so the box is not answered and the driver
            // closes it after its grace period.
            ASSERT_NE(ok, nullptr);
            caption = ok->text();
            EXPECT_TRUE(ok->isDefault());
            EXPECT_EQ(d.focusWidget(), ok);
            answer(d, how);
        });
        EXPECT_EQ(rtlMessageDlg(u("فايل ليست ماهانه وجود ندارد.\r\nDSKKAR00.DBF"), mtError, {mbOK}, 0), mrOk);
        EXPECT_EQ(title, u("خطا"));
        EXPECT_TRUE(hasImage);
        EXPECT_EQ(buttonCount, 1);
        EXPECT_EQ(caption, u("تائيد"));  // OK gets no hot key
    }
}

// Each case answers the same Yes/No box differently; only acting on Yes, by click, hot key or
// focus, gives mrYes.
TEST(RtlMessageDlg, ConfirmationDefaultsToNoAndPutsYesRightmost) {
    struct Case { const char* name; std::function<void(QDialog&)> act; int expected; };
    const Case cases[] = {
        {"Enter", [](QDialog& d) { answer(d, Answer::Enter); }, mrNo},
        {"Esc", [](QDialog& d) { answer(d, Answer::Escape); }, mrNo},
        {"click Yes", [](QDialog& d) { QTest::mouseClick(button(d, "Yes"), Qt::LeftButton); }, mrYes},
        {"Alt + first letter of Yes", [](QDialog& d) { altKey(d, u"\u0628"[0]); }, mrYes},
        {"Alt + first letter of No", [](QDialog& d) { altKey(d, u"\u062E"[0]); }, mrNo},
        {"Tab to Yes, Space", [](QDialog& d) {
             // No starts focused; with two buttons, Tab moves focus to Yes, and Space then presses
             // the focused button, giving mrYes.
             QTest::keyClick(&keyTarget(d), Qt::Key_Tab);
             QTest::keyClick(&keyTarget(d), Qt::Key_Space);
         }, mrYes},
    };
    for (const Case& c : cases) {
        QString title, yesText, noText;
        bool yesRightmost = false, noFocused = false, noDefault = false;
        whenModalShown([&](QDialog& d) {
            title = d.windowTitle();
            QPushButton* yes = button(d, "Yes");
            QPushButton* no = button(d, "No");
            ASSERT_TRUE(yes && no);
            yesText = yes->text();
            noText = no->text();
            // The last button in left-to-right order is the rightmost one.
            yesRightmost = buttonsLeftToRight(d).back() == yes;
            noFocused = d.focusWidget() == no;
            noDefault = no->isDefault();
            c.act(d);
        });
        EXPECT_EQ(rtlMessageDlg(u(kDeleteQuestion), mtConfirmation, {mbYes, mbNo}, 0), c.expected) << c.name;
        EXPECT_EQ(title, u("تائيديه"));
        // The leading '&' marks the first letter as the Alt hot key that the altKey cases press.
        EXPECT_EQ(yesText, u("&بلي"));
        EXPECT_EQ(noText, u("&خير"));
        EXPECT_TRUE(yesRightmost);
        EXPECT_TRUE(noFocused);
        EXPECT_TRUE(noDefault);
    }
}

// Traced: {OK, Yes} has neither No nor Cancel, so OK is default; {Yes, All} falls to Yes; {Abort,
// Retry, Ignore} falls to Retry.
TEST(RtlMessageDlg, DefaultButtonIsNoElseCancelElseTheShowRule) {
    struct Case { MsgDlgButtons buttons; const char* expectedDefault; int enterResult; };
    const Case cases[] = {
        {{mbYes, mbNo, mbCancel}, "No", mrNo},
        {{mbOK, mbCancel}, "Cancel", mrCancel},
        {{mbYes, mbCancel}, "Cancel", mrCancel},
        {{mbOK, mbYes}, "OK", mrOk},
        {{mbYes, mbAll}, "Yes", mrYes},
        {{mbAbort, mbRetry, mbIgnore}, "Retry", mrRetry},
    };
    for (const Case& c : cases) {
        QString defaultName;
        whenModalShown([&](QDialog& d) {
            // If several buttons were flagged default, the last one found would be recorded; the
            // check demands exactly the expected one.
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->isDefault()) defaultName = b->objectName();
            answer(d, Answer::Enter);
        });
        EXPECT_EQ(rtlMessageDlg(u("?"), mtWarning, c.buttons, 0), c.enterResult) << c.expectedDefault;
        EXPECT_EQ(defaultName, QString::fromLatin1(c.expectedDefault));
    }
}

// Escape picks Cancel when present, else No, else OK; {OK, All} has neither Cancel nor No, so
// Escape gives mrOk.
TEST(MessageDialog, CancelButtonIsCancelElseNoElseOk) {
    struct Case { MsgDlgButtons buttons; int escResult; };
    const Case cases[] = {
        {{mbYes, mbNo, mbCancel}, mrCancel},
        {{mbYes, mbNo}, mrNo},
        {{mbOK, mbAll}, mrOk},
    };
    for (const Case& c : cases) {
        // A fresh MessageDialog for each case, so no state carries over from one box to the next.
        MessageDialog dialog;
        whenModalShown([](QDialog& d) { answer(d, Answer::Escape); });
        EXPECT_EQ(dialog.show(u("text"), mtWarning, c.buttons, 0), c.escResult);
    }
}

TEST(MessageDialog, HelpButtonAsksForHelpAndNeverCloses) {
    std::vector<int> helpAsked;
    // The previous handler is restored after the box returns, so later tests see the same help
    // routing.
    const HelpHandler previous = setHelpHandler([&](int context) { helpAsked.push_back(context); });
    bool stillOpen = false;
    QString helpCaption;
    whenModalShown([&](QDialog& d) {
        QPushButton* help = button(d, "Help");
        ASSERT_NE(help, nullptr);
        helpCaption = help->text();
        // Two clicks show that the box stays open after a help request and that each click calls
        // the handler again with the same context, giving {42, 42}.
        QTest::mouseClick(help, Qt::LeftButton);
        QTest::mouseClick(help, Qt::LeftButton);
        stillOpen = d.isVisible();
        // Only No ends the box here; confirm turns that answer into false.
        QTest::mouseClick(button(d, "No"), Qt::LeftButton);
    });
    MessageDialog dialog;
    EXPECT_FALSE(dialog.confirm(u(kDeleteQuestion), mbYes, 42));  // a help context adds the help button
    setHelpHandler(previous);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(helpAsked, (std::vector<int>{42, 42}));
    EXPECT_EQ(helpCaption, u("&كمك"));
}

TEST(MessageDialog, CtrlCCopiesCaptionMessageAndButtons) {
    QString copied;
    whenModalShown([&](QDialog& d) {
        // Cleared first so that clipboard text left by an earlier test cannot satisfy the check.
        QApplication::clipboard()->clear();
        QTest::keyClick(&keyTarget(d), Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        QTest::keyClick(&keyTarget(d), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);  // not the copy key
        EXPECT_TRUE(d.isVisible());
        answer(d, Answer::Escape);
    });
    // Escape on a Yes/No box gives mrNo, so the copy attempts did not change the answer.
    EXPECT_EQ(rtlMessageDlg(u(kDeleteQuestion), mtConfirmation, {mbYes, mbNo}, 0), mrNo);
    const QString line = u("---------------------------\r\n");
    // Traced: a dashed line, the caption, a dashed line, the message, a dashed line, each button
    // caption without its '&' followed by three spaces, then a final dashed line, every line
    // ending in CRLF.
    EXPECT_EQ(copied, line + u("تائيديه\r\n") + line + u(kDeleteQuestion) + u("\r\n") + line +
                          u("بلي   خير   \r\n") + line);
}

// Before any show, no box exists, so there is no text to report and no dialog pointer.
TEST(MessageDialog, DialogTextIsEmptyWhileNoBoxIsOpen) {
    MessageDialog dialog;
    EXPECT_TRUE(dialog.getDialogText().isEmpty());
    EXPECT_EQ(dialog.dialog(), nullptr);
}

TEST(MessageDialog, EmptyMessageHasNoTextControl) {
    bool hasMessage = true;
    QString copied;
    whenModalShown([&](QDialog& d) {
        hasMessage = d.findChild<QLabel*>(QStringLiteral("Message")) != nullptr;
        QTest::keyClick(&keyTarget(d), Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        answer(d, Answer::Enter);
    });
    MessageDialog dialog;
    EXPECT_EQ(dialog.show(QString(), mtInformation, {mbOK}, 0), mrOk);
    EXPECT_FALSE(hasMessage);
    const QString line = u("---------------------------\r\n");
    // The empty message still takes its own empty line between separators in the copied text.
    EXPECT_EQ(copied, line + u("جهت اطلاع\r\n") + line + u("\r\n") + line + u("تائيد   \r\n") + line);
}

TEST(MessageDialog, EmptyButtonSetHasNoPanelAndIgnoresEsc) {
    bool hasPanel = true, openAfterEsc = false;
    whenModalShown([&](QDialog& d) {
        hasPanel = d.findChild<QWidget*>(QStringLiteral("ButtonsPanel")) != nullptr;
        answer(d, Answer::Escape);
        openAfterEsc = d.isVisible();
        // Escape did nothing here because the set has no button to act as cancel.
        d.close();  // closing the window itself answers like a cancel
    });
    MessageDialog dialog;
    EXPECT_EQ(dialog.show(u("بدون دكمه"), mtCustom, MsgDlgButtons{}, 0), mrCancel);
    EXPECT_FALSE(hasPanel);
    EXPECT_TRUE(openAfterEsc);
}

TEST(MessageDialog, ShortcutMethodsPickTypeAndButtons) {
    struct Case {
        const char* name;
        std::function<int(MessageDialog&)> call;
        QString title;
        std::vector<const char*> buttonsLeftToRightInRtl;
    };
    // The void shortcuts return 0 so that every case shares one callable signature.
    const Case cases[] = {
        {"showMessage", [](MessageDialog& m) { m.showMessage(u("a")); return 0; }, QString(), {"OK"}},
        {"showWarning", [](MessageDialog& m) { m.showWarning(u("a")); return 0; }, u("اخطار"), {"OK"}},
        {"showError with help", [](MessageDialog& m) { m.showError(u("a"), 7); return 0; }, u("خطا"), {"Help", "OK"}},
        {"inform", [](MessageDialog& m) { m.inform(u("a")); return 0; }, u("جهت اطلاع"), {"OK"}},
        {"yesNoCancel", [](MessageDialog& m) { return m.yesNoCancel(u("a"), mbYes); }, u("تائيديه"),
         {"Cancel", "No", "Yes"}},
        {"yesNoAllCancel", [](MessageDialog& m) { return m.yesNoAllCancel(u("a"), mbYes); }, u("تائيديه"),
         {"YesToAll", "NoToAll", "Cancel", "No", "Yes"}},
        {"retryIgnoreAbort", [](MessageDialog& m) { return m.retryIgnoreAbort(u("a"), mbIgnore); }, u("اخطار"),
         {"Ignore", "Retry", "Abort"}},
    };
    for (const Case& c : cases) {
        QString title;
        std::vector<QString> names;
        whenModalShown([&](QDialog& d) {
            title = d.windowTitle();
            for (QPushButton* b : buttonsLeftToRight(d)) names.push_back(b->objectName());
            answer(d, Answer::Enter);
        });
        MessageDialog dialog;
        // Right to left is set explicitly so the expected order holds whatever the application
        // direction; for example yesNoCancel lays out Cancel, No, Yes from the left, leaving Yes
        // rightmost.
        dialog.setBiDiMode(Qt::RightToLeft);
        c.call(dialog);
        EXPECT_EQ(title, c.title) << c.name;
        // Asserted before the indexed loop, so a length mismatch cannot index past the expected
        // list.
        ASSERT_EQ(names.size(), c.buttonsLeftToRightInRtl.size()) << c.name;
        for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], QString::fromLatin1(c.buttonsLeftToRightInRtl[i])) << c.name;
    }
}

// The overload without a default button chooses differently from rtlMessageDlg: {Yes, No} defaults
// to Yes here, not No, and {Yes, OK} defaults to OK.
TEST(MessageDialog, DefaultButtonOfTheShowWithoutOne) {
    struct Case { MsgDlgButtons buttons; int enterResult; };
    const Case cases[] = {{{mbYes, mbOK}, mrOk}, {{mbYes, mbNo}, mrYes}, {{mbAbort, mbRetry, mbIgnore}, mrRetry}};
    for (const Case& c : cases) {
        whenModalShown([](QDialog& d) { answer(d, Answer::Enter); });
        MessageDialog dialog;
        EXPECT_EQ(dialog.show(u("x"), mtConfirmation, c.buttons, 0), c.enterResult);
    }
}

TEST(MessageDialog, FormatVariantsFormatTheMessage) {
    QString text;
    whenModalShown([&](QDialog& d) {
        text = d.findChild<QLabel*>(QStringLiteral("Message"))->text();
        answer(d, Answer::Enter);
    });
    MessageDialog dialog;
    // Traced: "%s: %d" with "DSKWOR" and 3 gives "DSKWOR: 3".
    dialog.show(u("%s: %d"), {u("DSKWOR"), 3}, mtInformation, {mbOK}, 0);
    EXPECT_EQ(text, u("DSKWOR: 3"));
    // A format that asks for more arguments than are given throws, and no box is left behind.
    EXPECT_THROW(dialog.show(u("%d"), {}, mtInformation, {mbOK}, 0), std::invalid_argument);
    EXPECT_EQ(dialog.dialog(), nullptr);
}

// Each property follows the application, and its parent flag stays true, until a setter is called;
// the setter then clears the flag.
TEST(MessageDialog, PropertiesFollowTheApplicationUntilSet) {
    MessageDialog dialog;
    EXPECT_TRUE(dialog.autoHotKeys());
    EXPECT_FALSE(dialog.callbackTimer());
    EXPECT_TRUE(dialog.parentBiDiMode());
    EXPECT_EQ(dialog.biDiMode(), QApplication::layoutDirection());
    dialog.setBiDiMode(Qt::LeftToRight);
    EXPECT_FALSE(dialog.parentBiDiMode());
    EXPECT_EQ(dialog.biDiMode(), Qt::LeftToRight);

    EXPECT_TRUE(dialog.parentFont());
    EXPECT_EQ(dialog.font(), QApplication::font("QMenu"));
    QFont big = dialog.font();
    big.setPointSize(20);
    dialog.setFont(big);
    EXPECT_FALSE(dialog.parentFont());
    EXPECT_EQ(dialog.font().pointSize(), 20);
}

TEST(MessageDialog, WithoutAutoHotKeysCaptionsStayAsGiven) {
    QString yes;
    whenModalShown([&](QDialog& d) {
        yes = button(d, "Yes")->text();
        answer(d, Answer::Enter);
    });
    MessageDialog dialog;
    dialog.setAutoHotKeys(false);
    // The '&' sits after the first letter and, with automatic hot keys off, it must stay exactly
    // where it was given.
    dialog.buttonCaptions().setYes(u("آ&ري"));
    dialog.show(u("x"), mtConfirmation, {mbYes, mbNo}, mbNo, 0);
    EXPECT_EQ(yes, u("آ&ري"));
}

TEST(MessageDialog, EventsDialogAndShowDuration) {
    std::vector<std::string> events;
    MessageDialog dialog;
    dialog.setOnShow([&](MessageDialog& sender) {
        events.push_back("show");
        EXPECT_EQ(&sender, &dialog);
        EXPECT_NE(sender.dialog(), nullptr);
    });
    dialog.setOnClose([&](MessageDialog&) { events.push_back("close"); });
    qint64 whileOpen = -1;
    whenModalShown([&](QDialog& d) {
        EXPECT_EQ(&d, dialog.dialog());
        // qWait keeps the event loop running, giving the measured duration a known lower bound of
        // 60 ms.
        QTest::qWait(60);
        whileOpen = dialog.showDuration();
        answer(d, Answer::Enter);
    });
    dialog.inform(u("x"));
    EXPECT_EQ(events, (std::vector<std::string>{"show", "close"}));
    EXPECT_EQ(dialog.dialog(), nullptr);
    EXPECT_GE(whileOpen, 60);
    // The duration read after close is at least the one read while open, so it covers the whole
    // time the box was shown.
    EXPECT_GE(dialog.showDuration(), whileOpen);
}

// This action does not answer the box; the first timer tick closes it, so exactly one tick is
// counted, and the timer's interval is 1000 ms.
TEST(MessageDialog, CallbackTimerTicksEverySecondWhileOpen) {
    MessageDialog dialog;
    dialog.setCallbackTimer(true);
    int ticks = 0;
    dialog.setOnCallbackTimer([&](MessageDialog& sender) {
        ++ticks;
        EXPECT_EQ(&sender, &dialog);
        QTest::keyClick(&keyTarget(*sender.dialog()), Qt::Key_Return);  // close from the first tick
    });
    int interval = 0;
    whenModalShown([&](QDialog& d) {
        auto* timer = d.findChild<QTimer*>(QStringLiteral("Timer"));
        ASSERT_NE(timer, nullptr);
        interval = timer->interval();
    });
    EXPECT_EQ(dialog.show(u("x"), mtInformation, {mbOK}, 0), mrOk);
    EXPECT_EQ(interval, 1000);
    EXPECT_EQ(ticks, 1);
}

TEST(MessageDialog, AnErrorOfAnEventHandlerEndsTheBoxAndPassesOn) {
    MessageDialog dialog;
    // Made visible so the box builds a check box control, which must be gone after the handler
    // throws.
    dialog.checkBox().setVisible(true);
    dialog.setOnShow([](MessageDialog&) { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(dialog.inform(u("x")), std::runtime_error);
    EXPECT_EQ(dialog.dialog(), nullptr);
    EXPECT_EQ(dialog.checkBox().control(), nullptr);
}

// The onShow handler both attempts the nested show and closes the first box itself, so no
// whenModalShown is needed.
TEST(MessageDialog, ASecondShowFromInsideTheFirstIsRefused) {
    MessageDialog dialog;
    bool refused = false;
    dialog.setOnShow([&](MessageDialog& sender) {
        try {
            sender.inform(u("again"));
        } catch (const std::logic_error&) {
            refused = true;
        }
        QTest::keyClick(&keyTarget(*sender.dialog()), Qt::Key_Return);
    });
    dialog.inform(u("first"));
    EXPECT_TRUE(refused);
    EXPECT_EQ(dialog.dialog(), nullptr);
}

TEST(MessageDialog, CheckBoxStateSurvivesTheBox) {
    MessageDialog dialog;
    dialog.checkBox().setVisible(true);
    dialog.checkBox().setCaption(u("اين پيام را دوباره نشان نده"));
    bool enabledWhileOpen = true;
    whenModalShown([&](QDialog& d) {
        auto* box = d.findChild<QCheckBox*>();
        ASSERT_NE(box, nullptr);
        // The application runs right to left, where the indicator sits at the check box's right
        // end, so the click lands 8 pixels inside that end instead of at the default centre.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
        dialog.checkBox().setEnabled(false);  // passed on to the open box at once
        enabledWhileOpen = box->isEnabled();
        answer(d, Answer::Enter);
    });
    dialog.inform(u("x"));
    // The checked state is kept after the box and its control are gone.
    EXPECT_TRUE(dialog.checkBox().checked());
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_EQ(dialog.checkBox().control(), nullptr);
}

}  // namespace
}  // namespace dialogs
