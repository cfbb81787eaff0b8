// Raw byte fields and their hexadecimal text.
#include "dataset/bytes_fields.h"

#include <cstdint>
#include <cstring>

namespace dataset {

BytesField::BytesField(std::string fieldName, int size, FieldType dataType)
    : Field(dataType, std::move(fieldName), size) {}

std::string BytesField::asString() const {
    // A null field reads as empty; a set one gives exactly dataSize() bytes, trailing zeros
    // included.
    std::string buffer(dataSize(), '\0');
    if (!getData(buffer.data())) return {};
    return buffer;
}

void BytesField::setAsString(std::string_view value) {
    std::string buffer(dataSize(), '\0');
    // Longer values are cut to the size and shorter ones are padded with zeros: with size 4, "ab"
    // stores 61 62 00 00.
    buffer.replace(0, std::min(value.size(), buffer.size()), value.substr(0, buffer.size()));
    setData(buffer.data());
}

Variant BytesField::asVariant() const {
    if (isNull()) return {};
    return asString();
}

std::string BytesField::formatText(bool) const {
    // Two lowercase hex digits per byte, high nibble first: byte 0xA5 becomes "a5".
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : asString()) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}

void BytesField::parseText(std::string_view utf8) {
    auto nibble = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        invalidValue(utf8);
    };
    // An odd number of digits cannot form whole bytes; digits are accepted in either case.
    if (utf8.size() % 2 != 0) invalidValue(utf8);
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); i += 2)
        bytes += static_cast<char>(nibble(utf8[i]) * 16 + nibble(utf8[i + 1]));
    setAsString(bytes);
}

std::string VarBytesField::asString() const {
    std::string buffer(dataSize(), '\0');
    if (!getData(buffer.data())) return {};
    std::uint16_t length = 0;
    // The first two bytes hold the length, in host byte order.
    std::memcpy(&length, buffer.data(), sizeof length);
    // The stored length is capped at size(), so substr never reads beyond the value bytes after
    // the length.
    return buffer.substr(2, std::min<std::size_t>(length, static_cast<std::size_t>(size())));
}

void VarBytesField::setAsString(std::string_view value) {
    std::string buffer(dataSize(), '\0');
    // With size 16, a 20-byte value stores length 16 and its first 16 bytes; the rest of the
    // buffer stays zero.
    const auto length = static_cast<std::uint16_t>(std::min(value.size(), static_cast<std::size_t>(size())));
    std::memcpy(buffer.data(), &length, sizeof length);
    buffer.replace(2, length, value.substr(0, length));
    setData(buffer.data());
}

}  // namespace dataset
