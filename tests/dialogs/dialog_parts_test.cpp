// The message box's parts that work without an open box: hot keys, message formatting, the
// caption and icon tables, and the check box description.
#include "dialogs/dialog_captions.h"
#include "dialogs/dialog_check_box.h"
#include "dialogs/hot_keys.h"
#include "dialogs/message_format.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPixmap>
#include <QStyle>

#include <stdexcept>

namespace dialogs {
namespace {

// Every literal in these tests goes through this helper, so the Persian inputs and expectations
// are compared as QString values decoded from UTF-8.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// One table row: the name is printed on failure, the captions are passed to withHotKeys in the
// order listed, and the expected strings line up with them index by index.
struct HotKeyCase {
    const char* name;
    std::vector<std::pair<MsgDlgBtn, const char*>> captions;
    std::vector<const char*> expected;
};

// Worked case from the table: "yes" takes y; "Yank" starts with Y, which matches the taken y after
// upper-casing, so a gets the mark; in "YEA" Y is taken and E is free, giving "Y&EA". For "&&Not"
// the kept pair is not a letter, so N gets the mark and the result is "&&&Not".
TEST(HotKeys, FirstFreeLetterOrDigitOfEachCaption) {
    const HotKeyCase cases[] = {
        {"yes/no take their first letters", {{mbYes, "بلي"}, {mbNo, "خير"}}, {"&بلي", "&خير"}},
        {"OK and Cancel get none", {{mbOK, "تائيد"}, {mbCancel, "انصراف"}}, {"تائيد", "انصراف"}},
        {"a letter taken earlier is skipped, compared upper-cased",
         {{mbYes, "yes"}, {mbNo, "Yank"}, {mbAll, "YEA"}},
         {"&yes", "Y&ank", "Y&EA"}},
        {"an existing single mark is removed first, a doubled one stays",
         {{mbYes, "Sa&ve"}, {mbNo, "&&Not"}}, {"&Save", "&&&Not"}},
        {"blanks and punctuation are never hot keys; digits are", {{mbRetry, " - 2nd"}}, {" - &2nd"}},
        {"nothing free: no hot key", {{mbYes, "ab"}, {mbNo, "ba"}, {mbAll, "..."}}, {"&ab", "&ba", "..."}},
        {"Persian words of the table", {{mbNoToAll, "خير براي همه"}, {mbYesToAll, "بلي براي همه"}},
         {"&خير براي همه", "&بلي براي همه"}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<MsgDlgBtn, QString>> in;
        for (const auto& [b, text] : c.captions) in.emplace_back(b, u(text));
        const std::vector<QString> out = withHotKeys(in);
        // ASSERT stops the whole test on a size mismatch, so the loop below never indexes past the
        // end of either vector.
        ASSERT_EQ(out.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], u(c.expected[i])) << c.name << " #" << i;
    }
}

// In "a&&&b" the single mark nearest the end, just before b, is removed and the pair before it
// survives. QString() compares equal to an empty string, so the last check only requires that
// nothing is left of "&".
TEST(HotKeys, StripRemovesSingleMarksScanningFromTheEnd) {
    EXPECT_EQ(stripHotKeyMarks(u("&Yes")), u("Yes"));
    EXPECT_EQ(stripHotKeyMarks(u("a&&b")), u("a&&b"));
    EXPECT_EQ(stripHotKeyMarks(u("a&&&b")), u("a&&b"));  // the last mark goes, the pair before it stays
    EXPECT_EQ(stripHotKeyMarks(u("&")), QString());
}

// Values are consumed left to right, one per specifier: "%%" gives a literal percent, "%5s" pads
// on the left, "%-5s" pads on the right, "%.2s" truncates, "%04d" zero-pads, and "%x" prints
// lower-case hex.
TEST(MessageFormat, FormatsValuesInOrder) {
    EXPECT_EQ(formatMessage(u("%s: %d rows, %.2f%%"), {u("DSKWOR"), 12, 3.14159}), u("DSKWOR: 12 rows, 3.14%"));
    EXPECT_EQ(formatMessage(u("[%5s|%-5s|%.2s]"), {u("ab"), u("پي"), u("abcdef")}), u("[   ab|پي   |ab]"));
    EXPECT_EQ(formatMessage(u("%04d %x %u"), {7, 255, 3u}), u("0007 ff 3"));
    EXPECT_EQ(formatMessage(u("no values"), {}), u("no values"));
}

// Each call throws std::invalid_argument: fewer values than specifiers, a string given for %d, an
// unknown conversion, or a lone trailing percent sign.
TEST(MessageFormat, RejectsMissingOrWrongValues) {
    EXPECT_THROW(formatMessage(u("%s and %s"), {u("one")}), std::invalid_argument);
    EXPECT_THROW(formatMessage(u("%d"), {u("text")}), std::invalid_argument);
    EXPECT_THROW(formatMessage(u("%q"), {1}), std::invalid_argument);
    EXPECT_THROW(formatMessage(u("50%"), {}), std::invalid_argument);
}

// A default-constructed table returns its built-in Persian captions; the custom type has no
// default caption.
TEST(DialogCaptions, DefaultsFollowTheTables) {
    const MsgDlgTypeCaptions captions;
    EXPECT_EQ(captions.warning(), u("اخطار"));
    EXPECT_EQ(captions.error(), u("خطا"));
    EXPECT_EQ(captions.information(), u("جهت اطلاع"));
    EXPECT_EQ(captions.confirmation(), u("تائيديه"));
    EXPECT_TRUE(captions.custom().isEmpty());

    const MsgDlgBtnCaptions buttons;
    const std::pair<QString, const char*> expected[] = {
        {buttons.yes(), "بلي"}, {buttons.no(), "خير"}, {buttons.ok(), "تائيد"}, {buttons.cancel(), "انصراف"},
        {buttons.abort(), "بي خيال"}, {buttons.retry(), "سعي مجدد"}, {buttons.ignore(), "چشم پوشي"},
        {buttons.all(), "همه"}, {buttons.noToAll(), "خير براي همه"}, {buttons.yesToAll(), "بلي براي همه"},
        {buttons.help(), "كمك"}, {buttons.close(), "بستن"}};
    for (const auto& [actual, text] : expected) EXPECT_EQ(actual, u(text));
}

// isStored is true only for entries set to something other than the default. Setting the default
// back clears it, as the last check shows. Copy assignment carries both the text and the stored
// flag.
TEST(DialogCaptions, OnlyChangedEntriesAreStoredAndAssignmentCopies) {
    MsgDlgTypeCaptions captions;
    // The cast assumes the types are numbered 0 through kMsgDlgTypeCount - 1.
    for (int t = 0; t < kMsgDlgTypeCount; ++t) EXPECT_FALSE(captions.isStored(MsgDlgType(t)));
    captions.setError(u("تامين اجتماعي"));
    EXPECT_TRUE(captions.isStored(mtError));
    EXPECT_FALSE(captions.isStored(mtWarning));
    MsgDlgTypeCaptions copy;
    copy = captions;
    EXPECT_EQ(copy.error(), u("تامين اجتماعي"));
    EXPECT_TRUE(copy.isStored(mtError));

    MsgDlgBtnCaptions buttons;
    buttons.setNo(u("نه"));
    EXPECT_TRUE(buttons.isStored(mbNo));
    EXPECT_FALSE(buttons.isStored(mbYes));
    MsgDlgBtnCaptions other;
    other = buttons;
    EXPECT_EQ(other.no(), u("نه"));
    buttons.setNo(CustomDlgBtnCaptions::defaultCaption(mbNo));
    EXPECT_FALSE(buttons.isStored(mbNo));
}

// Icons are compared through 32-pixel images because QIcon has no equality. By default each type
// uses the style's standard message-box icon, except the custom type, which has none.
TEST(DialogIcons, SystemIconsUnlessReplacedAndNullRestores) {
    MsgDlgTypeIcons icons;
    EXPECT_TRUE(icons.isSystemIcon(mtError));
    EXPECT_FALSE(icons.error().isNull());
    EXPECT_EQ(icons.error().pixmap(32).toImage(),
              QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32).toImage());
    // This fails if every type returned the same icon.
    EXPECT_NE(icons.error().pixmap(32).toImage(), icons.warning().pixmap(32).toImage());
    EXPECT_TRUE(icons.custom().isNull());
    for (int t = 0; t < kMsgDlgTypeCount; ++t) EXPECT_FALSE(icons.isStored(MsgDlgType(t))) << t;

    QPixmap red(16, 16);
    red.fill(Qt::red);
    icons.setWarning(QIcon(red));
    icons.setCustom(QIcon(red));
    EXPECT_TRUE(icons.isStored(mtWarning));
    EXPECT_TRUE(icons.isStored(mtCustom));
    EXPECT_FALSE(icons.isSystemIcon(mtWarning));

    MsgDlgTypeIcons copy;
    copy = icons;
    EXPECT_EQ(copy.warning().pixmap(16).toImage(), red.toImage());

    // Assigning a null icon restores the system icon for warning. Custom has no system icon to
    // fall back on, so it stays null, and neither type is stored afterwards.
    icons.setWarning(QIcon());
    icons.setCustom(QIcon());
    EXPECT_TRUE(icons.isSystemIcon(mtWarning));
    EXPECT_FALSE(icons.isStored(mtWarning));
    EXPECT_FALSE(icons.warning().isNull());
    EXPECT_TRUE(icons.custom().isNull());
    EXPECT_FALSE(icons.isStored(mtCustom));
}

// A grayed state counts as not checked, and setChecked(false) from grayed gives unchecked rather
// than leaving it grayed.
TEST(DialogCheckBox, DefaultsCheckedAndState) {
    MsgDlgCheckBox box;
    EXPECT_FALSE(box.visible());
    EXPECT_TRUE(box.enabled());
    EXPECT_FALSE(box.allowGrayed());
    EXPECT_EQ(box.state(), cbUnchecked);
    box.setChecked(true);
    EXPECT_EQ(box.state(), cbChecked);
    box.setState(cbGrayed);
    EXPECT_FALSE(box.checked());
    box.setChecked(false);
    EXPECT_EQ(box.state(), cbUnchecked);
}

// Linking pushes the caption, tristate setting and visibility to the control, and later changes
// are forwarded at once. A click on a tristate QCheckBox moves PartiallyChecked to Checked, and
// that change is reported back to the box.
TEST(DialogCheckBox, LinkedControlFollowsAndReportsBack) {
    QCheckBox control;
    MsgDlgCheckBox box;
    box.setCaption(u("دوباره نپرس"));
    box.setVisible(true);
    box.setAllowGrayed(true);
    box.link(&control);
    EXPECT_EQ(control.text(), u("دوباره نپرس"));
    EXPECT_TRUE(control.isTristate());
    EXPECT_FALSE(control.isHidden());

    box.setState(cbGrayed);  // passed on at once while linked
    EXPECT_EQ(control.checkState(), Qt::PartiallyChecked);
    box.setEnabled(false);
    EXPECT_FALSE(control.isEnabled());
    // The box is re-enabled because QAbstractButton::click does nothing on a disabled button.
    box.setEnabled(true);

    control.click();  // the user's click comes back
    EXPECT_EQ(box.state(), cbChecked);

    // After unlinking, the control pointer is null and changes stay in the box; the control keeps
    // its last state.
    box.unlink();
    EXPECT_EQ(box.control(), nullptr);
    box.setChecked(false);
    EXPECT_EQ(control.checkState(), Qt::Checked);  // no longer linked
}

// assignFrom reads the text, check state, tristate setting, tool tip and enabled flag from a
// QCheckBox, and assignTo writes them back. Copy assignment copies these settings but not the
// link.
TEST(DialogCheckBox, CopiesFromAndToAnOrdinaryCheckBox) {
    QCheckBox source(u("یادآوری"));
    source.setTristate(true);
    source.setCheckState(Qt::Checked);
    source.setToolTip(u("hint"));
    source.setEnabled(false);
    MsgDlgCheckBox box;
    box.assignFrom(source);
    EXPECT_EQ(box.caption(), u("یادآوری"));
    EXPECT_TRUE(box.checked());
    EXPECT_TRUE(box.allowGrayed());
    EXPECT_EQ(box.hint(), u("hint"));
    EXPECT_FALSE(box.enabled());

    QCheckBox target;
    box.setEnabled(true);
    box.assignTo(target);
    EXPECT_EQ(target.text(), u("یادآوری"));
    EXPECT_EQ(target.checkState(), Qt::Checked);
    EXPECT_TRUE(target.isEnabled());

    MsgDlgCheckBox copy;
    copy = box;
    EXPECT_EQ(copy.caption(), box.caption());
    EXPECT_EQ(copy.control(), nullptr);
}

}  // namespace
}  // namespace dialogs
