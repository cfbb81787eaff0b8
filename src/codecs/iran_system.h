// The Iran System character set of the insurance list files: one byte per glyph, each Persian
// letter in its contextual form, a value stored in visual order (left to right as drawn).
// These functions convert between those bytes and ordinary UTF-8 text in logical order, and say
// which text the bytes cannot hold. All are pure: no state, no exceptions, any input accepted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace codecs {

// Stored bytes to UTF-8 text in logical order. Runs of digits and Latin characters keep their
// left-to-right order, parentheses are mirrored, and a space is put back between two words that
// the stored text ran together.
std::string iranSystemToUnicode(std::string_view stored);
// The same into out, whose room is kept from call to call (for converting field after field).
void iranSystemToUnicode(std::string_view stored, std::string& out);

// UTF-8 text in logical order to stored bytes: each letter as the glyph of the form in which
// it is drawn, each line in visual order, lines joined by CR LF. Hamza-carrying alefs and waw,
// Farsi yeh and keheh are first folded to the letters the character set has, and Persian and
// Arabic-Indic digits to the digits, so numbers typed on a Persian keyboard stay numbers; a
// zero-width non-joiner or no-break space becomes a blank, and diacritics and invisible
// direction marks are left out, since the character set has no glyph for any of them.
std::string unicodeToIranSystem(std::string_view text);

// The first character of the UTF-8 text that the character set cannot hold: one that the encoder
// would store as a glyph reading back as another character (a Latin letter with an accent, an
// Arabic letter Persian does not use, an emoji), or U+FFFD for a malformed byte. Letters the
// encoder folds (Farsi yeh, keheh ...), Persian digits, line breaks and the marks it leaves out
// are held. Nothing when every character is.
std::optional<char32_t> firstCharacterOutsideIranSystem(std::string_view text);

}  // namespace codecs
