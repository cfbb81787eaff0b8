// Conversion of 8-bit text between code pages, as a dataset applies it to the bytes of character
// fields: code page 0 stands for the platform's ANSI code page, equal pages copy, and anything
// else goes through Unicode with '?' for characters the target lacks. The whole text is
// converted, however long.
#pragma once

#include <string>
#include <string_view>

namespace dbf {

std::string convertCodePage(int fromCodePage, int toCodePage, std::string_view source);

// Names and other program text (UTF-8) to and from the platform's ANSI code page.
std::string utf8ToAnsi(std::string_view utf8);
std::string ansiToUtf8(std::string_view bytes);

}  // namespace dbf
