// UTF-16 working text for the date parser and formatter: positions and lengths of date texts are
// counted in the platform's UTF-16 units, so "eight characters" means eight units whatever the
// script. Malformed UTF-8 becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace calendar {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace calendar
