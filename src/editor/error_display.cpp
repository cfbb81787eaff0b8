// The error display and its full-stop rule.
#include "editor/error_display.h"

#include "dialogs/message_dialog.h"
#include "editor/clerk_messages.h"
#include "editor/application_title.h"

#include <QCoreApplication>

#include <cstdio>

namespace editor {

namespace {

// The code point of the last character of UTF-8 text; a broken sequence counts as U+FFFD.
char32_t lastCodePoint(std::string_view text) {
    // The caller must pass non-empty text. The walk steps back over continuation bytes (10xxxxxx),
    // at most three of them, to find the lead byte of the last character.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && text.size() - start < 4) --start;
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t length = text.size() - start;
    // An ASCII lead with bytes after it means stray continuation bytes follow, so the ending
    // counts as broken.
    if (lead < 0x80) return length == 1 ? lead : U'\uFFFD';
    // A lead that is itself a continuation byte gets 0, which never matches the length.
    const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (expected != length) return U'\uFFFD';
    // The mask keeps the lead's payload bits. For example, "é" is C3 A9: C3 & 0x1F = 0x03, then
    // (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = lead & (0x7F >> expected);
    for (std::size_t i = start + 1; i < text.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return cp;
}

}  // namespace

std::string errorDisplayText(std::string_view message) {
    std::string text(message);
    // Only endings at or below U+002E keep their text as it is. "Done!" (0x21) and "Done." stay,
    // while a letter, a digit or a broken ending (U+FFFD) gets the full stop.
    if (!text.empty() && lastCodePoint(text) > U'.') text += '.';
    return text;
}

void showErrorDisplay(std::string_view message) noexcept {
    try {
        dialogs::MessageDialog box(QCoreApplication::instance());
        box.captions().setError(QString::fromUtf8(kApplicationTitle.data(), qsizetype(kApplicationTitle.size())));
        // The full stop is added after the message is put in the clerk's words, so it follows the
        // wording shown.
        const std::string text = errorDisplayText(clerkMessage(message));
        box.show(QString::fromUtf8(text.data(), qsizetype(text.size())), dialogs::mtError, {dialogs::mbOK},
                 dialogs::mbOK, 0);
    } catch (...) {
        // The message is printed as raised, not as translated. The precision argument bounds the
        // print because a string_view need not end in a null.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    }
}

}  // namespace editor
