// The lines append takes: one JSON object each, whose values are plain scalars. Most lines are
// read directly by FlatJsonReader, without building a document; whatever it does not take (a
// nested value, anything that is not strictly valid JSON, a number beyond a double's range) is
// left to the general JSON parser, which reads it or words why it cannot.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dbftool {

// One value of a line, as either reader gives it.
struct JsonScalar {
    // A number is Unsigned when written without a minus and fitting 64 bits unsigned, Integer
    // when written with one and fitting 64 bits signed, Float otherwise.
    enum class Kind : unsigned char { Null, Boolean, String, Unsigned, Integer, Float, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint64_t unsignedValue = 0;
    std::int64_t integer = 0;
    double floating = 0;
    // A string's UTF-8 text; for a number read directly, the number as written.
    std::string_view text;
    // The general parser's value, when it read the line; it words the value in a refusal.
    const nlohmann::json* parsed = nullptr;

    bool isNumber() const { return kind == Kind::Unsigned || kind == Kind::Integer || kind == Kind::Float; }
    bool isWholeNumber() const { return kind == Kind::Unsigned || kind == Kind::Integer; }
    double asDouble() const;
};

// The value of the general parser as a scalar (an array or object by its kind alone); valid
// while value is.
JsonScalar scalarOf(const nlohmann::json& value);

// The length of the well-formed UTF-8 sequence at p (no overlong forms, surrogates or values
// beyond U+10FFFF), or 0 when there is none.
inline std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    if (p >= end) return 0;
    const unsigned char lead = *p;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return length;
}

// Reads a line holding one JSON object of scalars, keeping its members in the order written
// (duplicate keys included). The keys and texts point into the line or into the reader, valid
// until the next read.
class FlatJsonReader {
public:
    struct Member {
        std::string_view key;
        JsonScalar value;
    };

    // False when the line is not one this reader takes; the general parser then has the last
    // word on it.
    bool read(std::string_view line);
    const std::vector<Member>& members() const { return m_members; }

private:
    bool readString(const char*& p, const char* end, std::string_view& text);
    bool readNumber(const char*& p, const char* end, JsonScalar& value);

    std::vector<Member> m_members;
    std::string m_unescaped;  // the texts that held escapes; reserved to the line's length
};

}  // namespace dbftool
