// Conversion between 8-bit code pages (numbered as Windows numbers them: 1256, 720, 437, 850,
// 866, 1250, ...) and UTF-8. The Iran System encoder and the DBF engine both convert through here.
// Nothing raises: a code page that cannot be converted leaves the bytes as they are.
#pragma once

#include <string>
#include <string_view>

namespace codecs {

// Whether the platform converts this code page: iconv opens "CP<n>", or it is 720 (our own table).
bool isCodePageAvailable(unsigned codePage);

// Bytes of the code page to UTF-8; a byte with no character in the page becomes U+FFFD.
std::string decodeCodePage(std::string_view bytes, unsigned codePage);
// The same into out, whose room is kept from call to call (for converting field after field).
void decodeCodePage(std::string_view bytes, unsigned codePage, std::string& out);

// UTF-8 to bytes of the code page; a character the page lacks, and every byte that is not
// valid UTF-8, becomes '?'.
std::string encodeCodePage(std::string_view utf8, unsigned codePage);

// Bytes of one code page to bytes of another through Unicode, missing characters becoming '?'.
// Equal code pages, and an unavailable one on either side, leave the bytes unchanged.
std::string recodeCodePage(std::string_view bytes, unsigned from, unsigned to);

}  // namespace codecs
