// The vocabulary of the message box: dialog types, buttons, button sets, result codes, and the
// two tables that give every dialog type its caption and every button its caption, name and result.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace dialogs {

enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
inline constexpr int kMsgDlgTypeCount = 5;

enum MsgDlgBtn {
    mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
inline constexpr int kMsgDlgBtnCount = 12;

// The codes a closed box returns; a button whose code is mrNone (the help button) never closes it.
enum ModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrClose = 8, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// A set of buttons, 16 bits wide: bit k stands for the button numbered k.
class MsgDlgButtons {
public:
    constexpr MsgDlgButtons() = default;
    constexpr MsgDlgButtons(std::initializer_list<MsgDlgBtn> buttons) {
        for (MsgDlgBtn b : buttons) m_bits = static_cast<std::uint16_t>(m_bits | bit(b));
    }
    static constexpr MsgDlgButtons fromBits(std::uint16_t bits) { MsgDlgButtons s; s.m_bits = bits; return s; }

    constexpr bool contains(MsgDlgBtn b) const { return (m_bits & bit(b)) != 0; }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr std::uint16_t bits() const { return m_bits; }
    constexpr int count() const {
        int n = 0;
        for (int k = 0; k < kMsgDlgBtnCount; ++k) n += contains(static_cast<MsgDlgBtn>(k)) ? 1 : 0;
        return n;
    }
    constexpr MsgDlgButtons operator|(MsgDlgBtn b) const { return fromBits(static_cast<std::uint16_t>(m_bits | bit(b))); }
    constexpr bool operator==(const MsgDlgButtons&) const = default;

private:
    static constexpr std::uint16_t bit(MsgDlgBtn b) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(b)); }
    std::uint16_t m_bits = 0;
};

struct MsgDlgTypeInfo {
    MsgDlgType type;
    std::string_view caption;   // default window caption, UTF-8
};

inline constexpr std::array<MsgDlgTypeInfo, kMsgDlgTypeCount> kMsgDlgTypes = {{
    {mtWarning, "اخطار"},
    {mtError, "خطا"},
    {mtInformation, "جهت اطلاع"},
    {mtConfirmation, "تائيديه"},
    {mtCustom, ""},
}};

struct MsgDlgBtnInfo {
    MsgDlgBtn button;
    std::string_view caption;   // default caption, UTF-8
    std::string_view name;      // object name of the push button
    int result;
};

inline constexpr std::array<MsgDlgBtnInfo, kMsgDlgBtnCount> kMsgDlgBtns = {{
    {mbYes, "بلي", "Yes", mrYes},
    {mbNo, "خير", "No", mrNo},
    {mbOK, "تائيد", "OK", mrOk},
    {mbCancel, "انصراف", "Cancel", mrCancel},
    {mbAbort, "بي خيال", "Abort", mrAbort},
    {mbRetry, "سعي مجدد", "Retry", mrRetry},
    {mbIgnore, "چشم پوشي", "Ignore", mrIgnore},
    {mbAll, "همه", "All", mrAll},
    {mbNoToAll, "خير براي همه", "NoToAll", mrNoToAll},
    {mbYesToAll, "بلي براي همه", "YesToAll", mrYesToAll},
    {mbHelp, "كمك", "Help", mrNone},
    {mbClose, "بستن", "Close", mrClose},
}};

inline constexpr const MsgDlgBtnInfo& buttonInfo(MsgDlgBtn b) { return kMsgDlgBtns[static_cast<std::size_t>(b)]; }

}  // namespace dialogs
