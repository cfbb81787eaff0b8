// The direct reader of flat JSON objects, held to JSON's grammar exactly: it takes a line only
// where the general parser would read the same values from it.
#include "json_line.h"

#include "codecs/utf8.h"

#include <charconv>

namespace dbftool {

namespace {

// Only the four whitespace characters JSON allows between tokens count here. A form feed or
// vertical tab therefore stops the scan, and the line is left to the general parser.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void skipSpace(const char*& p, const char* end)
{
    while (p < end && isSpace(*p)) ++p;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Four hexadecimal digits at p as a number, or -1.
long hexQuad(const char* p, const char* end)
{
    if (end - p < 4) return -1;
    long value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return -1;
        value = value * 16 + digit;
    }
    return value;
}

// The word true, false or null at p, exactly.
bool readWord(const char*& p, const char* end, std::string_view word)
{
    // The comparison is exact, so "True" or "nul" fails. A word with letters after it, such as
    // "trueX", passes here, but read then finds neither a comma nor a brace after it and refuses
    // the line.
    if (static_cast<std::size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word) return false;
    p += word.size();
    return true;
}

}  // namespace

// The kinds that are not numbers fall to the default and give the floating member as it stands,
// which is 0 unless it was set.
double JsonScalar::asDouble() const
{
    switch (kind) {
    case Kind::Unsigned: return static_cast<double>(unsignedValue);
    case Kind::Integer: return static_cast<double>(integer);
    default: return floating;
    }
}

// A string's text is a view into the json value's own string, so the scalar lives only as long as
// that value. Numbers get no text; shownValue words them from the parsed pointer instead.
JsonScalar scalarOf(const nlohmann::json& value)
{
    using Type = nlohmann::json::value_t;
    JsonScalar scalar;
    scalar.parsed = &value;
    switch (value.type()) {
    case Type::null: scalar.kind = JsonScalar::Kind::Null; break;
    case Type::boolean:
        scalar.kind = JsonScalar::Kind::Boolean;
        scalar.boolean = value.get<bool>();
        break;
    case Type::string:
        scalar.kind = JsonScalar::Kind::String;
        scalar.text = value.get_ref<const std::string&>();
        break;
    case Type::number_unsigned:
        scalar.kind = JsonScalar::Kind::Unsigned;
        scalar.unsignedValue = value.get<std::uint64_t>();
        break;
    case Type::number_integer:
        scalar.kind = JsonScalar::Kind::Integer;
        scalar.integer = value.get<std::int64_t>();
        break;
    case Type::number_float:
        scalar.kind = JsonScalar::Kind::Float;
        scalar.floating = value.get<double>();
        break;
    case Type::array: scalar.kind = JsonScalar::Kind::Array; break;
    default: scalar.kind = JsonScalar::Kind::Object; break;  // an object: parsing gives no other kind
    }
    return scalar;
}

// Called with p on the opening quote; on success p is left just past the closing quote. Each byte
// from 0x80 up must begin a well-formed UTF-8 sequence, and raw control bytes below 0x20 are
// refused, as JSON requires.
bool FlatJsonReader::readString(const char*& p, const char* end, std::string_view& text)
{
    const auto* const uend = reinterpret_cast<const unsigned char*>(end);
    const char* const start = ++p;  // past the opening quote
    // Most texts hold no escape: they are taken where they stand.
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            text = std::string_view(start, static_cast<std::size_t>(p - start));
            ++p;
            return true;
        }
        if (c == '\\') break;
        if (c < 0x20) return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        const std::size_t length = utf8SequenceLength(reinterpret_cast<const unsigned char*>(p), uend);
        if (length == 0) return false;
        p += length;
    }
    // The loop ran out without a closing quote or a backslash: the text is unterminated.
    if (p >= end) return false;
    // The rest is unescaped into m_unescaped, which was reserved to the line's length: no text
    // is longer unescaped than written, so earlier texts stay where they are.
    const std::size_t from = m_unescaped.size();
    // The escape-free part already scanned is copied first, so the unescaped text is one
    // contiguous run.
    m_unescaped.append(start, p);
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            // This view stays valid while later texts are appended, because the reserve made in
            // read means the buffer never reallocates during one line.
            text = std::string_view(m_unescaped.data() + from, m_unescaped.size() - from);
            ++p;
            return true;
        }
        if (c < 0x20) return false;
        if (c != '\\') {
            const std::size_t length = utf8SequenceLength(reinterpret_cast<const unsigned char*>(p), uend);
            if (length == 0) return false;
            m_unescaped.append(p, length);
            p += length;
            continue;
        }
        // A backslash as the very last character cannot start a complete escape.
        if (end - p < 2) return false;
        const char escaped = p[1];
        p += 2;
        switch (escaped) {
        case '"': m_unescaped += '"'; break;
        case '\\': m_unescaped += '\\'; break;
        case '/': m_unescaped += '/'; break;
        case 'b': m_unescaped += '\b'; break;
        case 'f': m_unescaped += '\f'; break;
        case 'n': m_unescaped += '\n'; break;
        case 'r': m_unescaped += '\r'; break;
        case 't': m_unescaped += '\t'; break;
        case 'u': {
            long codePoint = hexQuad(p, end);
            if (codePoint < 0) return false;
            p += 4;
            if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return false;  // a low half alone
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                // A high half must be followed by the escape of a low one.
                if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
                const long low = hexQuad(p + 2, end);
                // A failed hexQuad returns -1, which also lands below 0xDC00 and is refused here.
                if (low < 0xDC00 || low > 0xDFFF) return false;
                p += 6;
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
            }
            codecs::appendUtf8(m_unescaped, static_cast<char32_t>(codePoint));
            break;
        }
        // Any other escaped letter, such as \x or \', is not JSON.
        default: return false;
        }
    }
    // The text ran to the end of the line without a closing quote.
    return false;
}

// Follows JSON's number grammar exactly: an optional minus, then 0 alone or a nonzero digit with
// more digits, an optional fraction with at least one digit, and an optional signed exponent.
// "+1", ".5", "1." and "1e" fail here. "01" stops after the 0, and read then refuses the '1' that
// follows.
bool FlatJsonReader::readNumber(const char*& p, const char* end, JsonScalar& value)
{
    const char* const start = p;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (p == end) return false;
    if (*p == '0') {
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        while (p < end && isDigit(*p)) ++p;
    } else {
        return false;
    }
    bool whole = true;
    if (p < end && *p == '.') {
        whole = false;
        ++p;
        if (p == end || !isDigit(*p)) return false;
        while (p < end && isDigit(*p)) ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        whole = false;
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        if (p == end || !isDigit(*p)) return false;
        while (p < end && isDigit(*p)) ++p;
    }
    // The text runs from the minus (or first digit) to the last digit and points into the line.
    value.text = std::string_view(start, static_cast<std::size_t>(p - start));
    // A whole number beyond 64 bits is read as a double, as the general parser reads it.
    if (whole && negative) {
        const auto result = std::from_chars(start, p, value.integer);
        if (result.ec == std::errc() && result.ptr == p) {
            value.kind = JsonScalar::Kind::Integer;
            return true;
        }
    } else if (whole) {
        const auto result = std::from_chars(start, p, value.unsignedValue);
        if (result.ec == std::errc() && result.ptr == p) {
            value.kind = JsonScalar::Kind::Unsigned;
            return true;
        }
    }
    // Beyond a double's range the general parser's own reading stands.
    const auto result = std::from_chars(start, p, value.floating);
    // A value such as "1e400" is out of a double's range, so from_chars fails; the line is then
    // left to the general parser.
    if (result.ec != std::errc() || result.ptr != p) return false;
    value.kind = JsonScalar::Kind::Float;
    return true;
}

// Takes one object whose values are only strings, true, false, null or numbers, with only
// whitespace around the tokens. Members are appended in the order written.
bool FlatJsonReader::read(std::string_view line)
{
    m_members.clear();
    m_unescaped.clear();
    if (m_unescaped.capacity() < line.size()) m_unescaped.reserve(line.size());
    const char* p = line.data();
    const char* const end = p + line.size();
    skipSpace(p, end);
    if (p == end || *p != '{') return false;
    ++p;
    skipSpace(p, end);
    // "{}" is taken as an object with no members.
    if (p < end && *p == '}') {
        ++p;
    } else {
        for (;;) {
            if (p == end || *p != '"') return false;
            // A fresh member is made each time, so its value starts as Null and false. The null
            // and false cases rely on these defaults.
            Member member;
            if (!readString(p, end, member.key)) return false;
            skipSpace(p, end);
            if (p == end || *p != ':') return false;
            ++p;
            skipSpace(p, end);
            if (p == end) return false;
            JsonScalar& value = member.value;
            switch (*p) {
            case '"':
                value.kind = JsonScalar::Kind::String;
                if (!readString(p, end, value.text)) return false;
                break;
            case 't':
                value.kind = JsonScalar::Kind::Boolean;
                value.boolean = true;
                if (!readWord(p, end, "true")) return false;
                break;
            case 'f':
                value.kind = JsonScalar::Kind::Boolean;
                if (!readWord(p, end, "false")) return false;
                break;
            case 'n':
                if (!readWord(p, end, "null")) return false;
                break;
            default:
                if (!readNumber(p, end, value)) return false;  // a nested value too
            }
            m_members.push_back(member);
            skipSpace(p, end);
            if (p == end) return false;
            if (*p == '}') {
                ++p;
                break;
            }
            // After a comma the loop requires a quote, so a trailing comma such as {"a":1,} is
            // refused.
            if (*p != ',') return false;
            ++p;
            skipSpace(p, end);
        }
    }
    skipSpace(p, end);
    // Any text after the closing brace makes the line one this reader does not take.
    return p == end;
}

}  // namespace dbftool
