// What the clerk reads when something fails. The engine and the dataset keep their own English
// texts (for the tools, the logs and other programs); the window shows each of them in Persian,
// naming the field by its label and the file by what it is to the clerk (the monthly list, the
// workers' file). Text of the other reading direction inside a message (a file name, a number,
// an English detail) is set apart with Unicode isolates, so that a right-to-left box shows it
// whole and in order. Plain C++ on UTF-8, without any window.
#pragma once

#include <string>
#include <string_view>

namespace editor {

// Unicode directional isolates, UTF-8: left to right, by the first strong letter, and their end.
inline constexpr std::string_view kLeftToRightIsolate = "\u2066";
inline constexpr std::string_view kFirstStrongIsolate = "\u2068";
inline constexpr std::string_view kPopIsolate = "\u2069";

// The message as the clerk reads it. A known engine or dataset message becomes its Persian
// wording; a message already in Persian (the row rules', the missing partner file's) keeps its
// words with its left-to-right lines isolated; anything else is said to have failed in Persian,
// with the original text below it, isolated.
std::string clerkMessage(std::string_view message);

}  // namespace editor
