// The digits of a Persian or Arabic keyboard as the ASCII digits the list files store: a date,
// a national code or an amount typed in Persian digits must stay a number, whatever character
// set the field then stores it in; and the other way, ASCII digits as the Persian digits a
// printed list shows.
#pragma once

#include <string>
#include <string_view>

namespace codecs {

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits to '0'..'9'; any other
// code point unchanged.
char32_t foldPersianDigit(char32_t code);

// UTF-8 text with those digits replaced by ASCII digits; everything else, malformed bytes
// included, is copied as it stands.
std::string foldPersianDigits(std::string_view utf8);

// UTF-8 text with '0'..'9' replaced by the Persian digits U+06F0..U+06F9; everything else copied.
std::string toPersianDigits(std::string_view utf8);

}  // namespace codecs
