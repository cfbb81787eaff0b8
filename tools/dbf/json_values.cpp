// Field values to JSON text and JSON values into record images.
#include "json_values.h"

#include "tool_error.h"

#include "dbf/code_page_conversion.h"
#include "dbf/field_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace dbftool {

namespace {

using dbf::FieldType;
using nlohmann::json;

// A currency value is held as the amount times 10 000, that is, four decimal places.
constexpr std::int64_t kCurrencyScale = 10000;

// These kinds keep only a block number in the record; their content is read from or written to the
// memo file.
bool isMemoKind(FieldType type)
{
    return type == dbf::ftMemo || type == dbf::ftBlob || type == dbf::ftDBaseOle;
}

// Text between double quotes (built by appending: g++ 12 warns wrongly about "\"" + text).
std::string inQuotes(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

// NaN and infinity have no JSON form and become null. Otherwise to_chars gives the shortest text
// that reads back as the same double, for example "0.1".
std::string numberText(double value)
{
    if (!std::isfinite(value)) return "null";
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The amount of a currency value (amount x 10 000) as exact decimal text without trailing zeros.
std::string currencyText(std::int64_t scaled)
{
    const bool negative = scaled < 0;
    // Negating in unsigned arithmetic gives the magnitude even for the most negative 64-bit value.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / kCurrencyScale);
    std::uint64_t fraction = magnitude % kCurrencyScale;
    if (fraction != 0) {
        // Adding the scale and dropping the leading 1 zero-pads the fraction to four digits. For
        // example, 500 becomes "10500", then "0500", then "05" once trailing zeros are stripped,
        // giving "0.05"; -12345 gives "-1.2345".
        std::string digits = std::to_string(fraction + kCurrencyScale).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += '.';
        text += digits;
    }
    return text;
}

std::string hexText(std::string_view bytes)
{
    // Each byte becomes two lowercase hex digits.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::string dateText(const dbf::CalendarDate& date)
{
    char text[32];
    // %04d zero-pads the year, so year 5 becomes "0005".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string dateTimeText(const dbf::DateTimeValue& value)
{
    char text[48];
    const dbf::ClockTime& t = value.time;
    int length = std::snprintf(text, sizeof text, "%sT%02d:%02d:%02d", dateText(value.date).c_str(),
                               t.hour, t.minute, t.second);
    // Milliseconds are written only when nonzero: 12:00:00.000 is shown as T12:00:00.
    if (t.millisecond != 0)
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%03d",
                      t.millisecond);
    return text;
}

// A value as a refusal names it: a scalar as written, an array or object by its kind alone,
// since printing one nested thousands deep would recurse as deep. The direct reader's values
// are shown as they stand in the line; a refusal of one is worded again from the general
// parser's reading, which the user then sees.
std::string shownValue(const JsonScalar& value)
{
    using Kind = JsonScalar::Kind;
    if (value.kind == Kind::Array) return "an array";
    if (value.kind == Kind::Object) return "an object";
    // A value from the general parser is dumped compactly, with any invalid UTF-8 replaced.
    if (value.parsed != nullptr) return value.parsed->dump(-1, ' ', false, json::error_handler_t::replace);
    switch (value.kind) {
    case Kind::Null: return "null";
    case Kind::Boolean: return value.boolean ? "true" : "false";
    case Kind::String: return jsonString(value.text);
    // A number read directly is shown as written, for example "1e3" rather than 1000.
    default: return std::string(value.text);
    }
}

[[noreturn]] void refuse(const dbf::DbfFieldDef& def, const std::string& why)
{
    throw ToolError("field \"" + dbf::ansiToUtf8(def.fieldName()) + "\": " + why);
}

// ---- reading JSON values

std::string_view textOf(const dbf::DbfFieldDef& def, const JsonScalar& value, std::string_view kind)
{
    if (value.kind != JsonScalar::Kind::String) refuse(def, "takes " + std::string(kind) + ", not " + shownValue(value));
    return value.text;
}

std::string bytesFromHex(const dbf::DbfFieldDef& def, std::string_view hex)
{
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        // refuse never returns, so the lambda needs no return after this call.
        refuse(def, inQuotes(hex) + " is not hexadecimal bytes");
    };
    // An odd count is refused before the loop, so hex[i + 1] always exists inside it.
    if (hex.size() % 2 != 0) refuse(def, inQuotes(hex) + " is not hexadecimal bytes");
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    return bytes;
}

// Exactly `count` digits at text[at...]; -1 when they are not there.
int digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    // Reading past the text's end gives -1 rather than touching memory beyond it.
    if (at + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD", and with a time "YYYY-MM-DDTHH:MM:SS[.mmm]"; false when the text is neither.
bool parseDateTime(std::string_view text, dbf::DateTimeValue& result, bool& hasTime)
{
    // The digits are read before the length is checked, which is harmless because digitsAt guards
    // its own bounds. Only shape is checked here: a month of 13 or a day of 40 passes this
    // function.
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (text.size() < 10 || year < 0 || month < 0 || day < 0 || text[4] != '-' || text[7] != '-')
        return false;
    result = {{year, month, day}, {}};
    // Any text longer than ten characters counts as having a time and must then match the full
    // form.
    hasTime = text.size() > 10;
    if (!hasTime) return true;
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2),
              second = digitsAt(text, 17, 2);
    if (text.size() < 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || hour < 0 ||
        minute < 0 || second < 0)
        return false;
    int millisecond = 0;
    if (text.size() > 19) {
        millisecond = digitsAt(text, 20, 3);
        // The fraction must be exactly three digits, so ".5" and ".5000" are refused.
        if (text.size() != 23 || text[19] != '.' || millisecond < 0) return false;
    }
    result.time = {hour, minute, second, millisecond};
    return true;
}

dbf::FieldValue wholeNumberOf(const dbf::DbfFieldDef& def, const JsonScalar& value)
{
    switch (value.kind) {
    case JsonScalar::Kind::Unsigned:
        // An Unsigned value is above the signed maximum only when it has no int64 form, so it is
        // refused here rather than wrapped.
        if (value.unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            refuse(def, shownValue(value) + " is out of range");
        return static_cast<std::int64_t>(value.unsignedValue);
    case JsonScalar::Kind::Integer: return value.integer;
    // A Float such as 3.0 or 1e3 is passed on as a double for writeFieldValue to handle.
    case JsonScalar::Kind::Float: return value.floating;
    default: refuse(def, "takes a whole number, not " + shownValue(value));
    }
}

dbf::FieldValue currencyOf(const dbf::DbfFieldDef& def, const JsonScalar& value)
{
    // kLimit is 922337203685477, so v times 10 000 stays within int64 for any v accepted below.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / kCurrencyScale;
    if (value.isWholeNumber()) {
        if (value.kind == JsonScalar::Kind::Unsigned && value.unsignedValue > static_cast<std::uint64_t>(kLimit))
            refuse(def, shownValue(value) + " is out of range");
        const std::int64_t v =
            value.kind == JsonScalar::Kind::Unsigned ? static_cast<std::int64_t>(value.unsignedValue) : value.integer;
        if (v > kLimit || v < -kLimit) refuse(def, shownValue(value) + " is out of range");
        return dbf::CurrencyValue{v * kCurrencyScale};
    }
    if (value.kind == JsonScalar::Kind::Float) {
        const double scaled = value.floating * kCurrencyScale;
        // 9.2e18 lies just under the int64 maximum (about 9.22e18), so llround cannot overflow.
        // The negated test also refuses NaN. Example: 1.23456 scales to 12345.6 and rounds to
        // 12346.
        if (!(std::fabs(scaled) < 9.2e18)) refuse(def, shownValue(value) + " is out of range");
        return dbf::CurrencyValue{std::llround(scaled)};
    }
    refuse(def, "takes a number, not " + shownValue(value));
}

// Chooses the FieldValue alternative by the field's type and refuses a JSON kind that does not
// match, showing the value it was given.
dbf::FieldValue valueOf(const dbf::DbfFieldDef& def, const JsonScalar& value, const TextCodec& codec)
{
    switch (def.fieldType()) {
    case dbf::ftString:
    case dbf::ftFixedChar:
    case dbf::ftWideString: {
        const std::string_view text = textOf(def, value, "text");
        std::string stored;
        try {
            stored = codec.fromUtf8(text);
        } catch (const ToolError& e) {
            refuse(def, e.what());
        }
        // Text is read back only up to its first NUL (appendFieldValueJson uses strnlen), so a NUL
        // would silently cut the value short.
        if (stored.find('\0') != std::string::npos) refuse(def, "the text holds a NUL character");
        // The check is in bytes after code page conversion, so a character taking several bytes
        // counts several times.
        if (stored.size() > static_cast<std::size_t>(def.size()))
            refuse(def, "the text takes " + std::to_string(stored.size()) +
                            " bytes; the field holds " + std::to_string(def.size()));
        return stored;
    }
    case dbf::ftSmallint:
    case dbf::ftInteger:
    case dbf::ftLargeint:
    case dbf::ftAutoInc: return wholeNumberOf(def, value);
    case dbf::ftFloat:
    case dbf::ftCurrency:
        if (!value.isNumber()) refuse(def, "takes a number, not " + shownValue(value));
        // Float and currency fields take any number, as a double.
        return value.asDouble();
    case dbf::ftBCD: return currencyOf(def, value);
    case dbf::ftBoolean:
        if (value.kind != JsonScalar::Kind::Boolean) refuse(def, "takes true or false, not " + shownValue(value));
        return value.boolean;
    case dbf::ftDate:
    case dbf::ftDateTime: {
        const bool dateOnly = def.fieldType() == dbf::ftDate;
        const std::string_view text = textOf(def, value, dateOnly ? "a date" : "a date-time");
        dbf::DateTimeValue parsed;
        bool hasTime = false;
        // A date-only field given a time is refused rather than having the time dropped.
        if (!parseDateTime(text, parsed, hasTime) || (dateOnly && hasTime))
            refuse(def, inQuotes(text) + " is not " +
                            (dateOnly ? "YYYY-MM-DD" : "YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS[.mmm]"));
        if (dateOnly) return parsed.date;
        return parsed;
    }
    case dbf::ftBytes: {
        std::string bytes = bytesFromHex(def, textOf(def, value, "hexadecimal bytes"));
        if (bytes.size() > static_cast<std::size_t>(def.size()))
            refuse(def, "takes at most " + std::to_string(def.size()) + " bytes");
        return dbf::BytesValue{std::move(bytes)};
    }
    // Every field type not listed above, memo kinds included, is refused here.
    default: refuse(def, "cannot be written");
    }
}

// Whether what the field now holds is what was given, up to the rounding to the field's
// decimal count, in plain digits: the engine writes a number too wide for its field in exponent
// form (which other programs read as something else, or not at all) or leaves it blank.
bool numberSurvived(const dbf::DbfFieldDef& def, const dbf::FieldValue& given,
                    const dbf::FieldValue& stored, std::string_view storedText)
{
    const char type = def.nativeFieldType();
    // Only the text forms 'N' and 'F' are checked after writing.
    if (type != 'N' && type != 'F') return true;  // binary forms hold every value they accept
    if (std::any_of(storedText.begin(), storedText.end(), [](char c) { return c == 'E' || c == 'e'; })) return false;
    auto asDouble = [](const dbf::FieldValue& v, double& out) {
        if (const auto* i = std::get_if<std::int64_t>(&v)) out = static_cast<double>(*i);
        else if (const auto* d = std::get_if<double>(&v)) out = *d;
        else return false;
        return true;
    };
    // When the given and stored values are both int64, they must match exactly.
    if (const auto* g = std::get_if<std::int64_t>(&given)) {
        if (const auto* s = std::get_if<std::int64_t>(&stored)) return *g == *s;
    }
    double wanted = 0, got = 0;
    if (!asDouble(given, wanted) || !asDouble(stored, got)) return false;
    // Half a unit in the last decimal place, plus a small relative slack. With 2 decimals, 1.234
    // stored as 1.23 differs by 0.004, within 0.005, so it passes. A blank field reads back as no
    // value, so asDouble fails and the result is false.
    const double tolerance =
        0.5 * std::pow(10.0, -def.precision()) * (1 + 1e-9) + std::fabs(wanted) * 1e-14;
    return std::fabs(got - wanted) <= tolerance;
}

// The marks other programs write for "no value" where the engine would present a value: eight
// zeros in a date field (read as a date, the impossible day 0000-00-00) and "?" in a logical
// field (the uninitialised logical, which the engine reads as false).
bool isNoValueMark(const dbf::DbfFieldDef& def, const char* record)
{
    const std::string_view text(record + def.offset(), static_cast<std::size_t>(def.size()));
    const std::string_view padding(" \0", 2);
    switch (def.nativeFieldType()) {
    case 'D':
        // A date field needs at least one '0' and nothing but zeros, blanks and NULs. "00000000"
        // is a mark; an all-blank field is not one.
        return text.find('0') != std::string_view::npos &&
               text.find_first_not_of(std::string_view("0 \0", 3)) == std::string_view::npos;
    case 'L': {
        // A logical field counts as a mark when it holds a single '?' with only padding around it.
        const std::size_t first = text.find_first_not_of(padding);
        return first != std::string_view::npos && text[first] == '?' &&
               text.find_first_not_of(padding, first + 1) == std::string_view::npos;
    }
    default: return false;
    }
}

// The length of a field's bytes without the blanks and NULs that pad it, eight bytes at a time
// (a byte is either exactly when it has no bit but 0x20).
std::size_t unpaddedLength(const char* bytes, std::size_t length)
{
    // Masking with 0xDF clears bit 0x20, so only 0x00 and 0x20 become zero. Example: "AB" followed
    // by 14 blanks, length 16. The last word is all blanks, giving 8; the next word holds "AB" and
    // stops the word loop; the byte loop then strips 6, leaving 2.
    constexpr std::uint64_t kNotPadding = 0xDFDFDFDFDFDFDFDFull;
    while (length >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + length - 8, sizeof word);
        if ((word & kNotPadding) != 0) break;
        length -= 8;
    }
    while (length > 0 && (static_cast<unsigned char>(bytes[length - 1]) & 0xDF) == 0) --length;
    return length;
}

// The text of a whole number field where it already is the number's JSON text: a minus at
// most, no leading zero, and few enough digits to be in range, which the engine reads as just
// that number. Empty for any other text.
std::string_view plainWholeNumber(const char* bytes, std::size_t size, std::size_t maxDigits)
{
    std::string_view text(bytes, unpaddedLength(bytes, size));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::string_view digits = text.substr(sign);
    // "007", "-0" and "-" are refused, and any non-digit such as '+' fails the loop below. The
    // caller's digit limit keeps the value in range: 4 digits for Smallint, 9 for Integer and 18
    // for Largeint.
    if (digits.empty() || digits.size() > maxDigits || (digits.front() == '0' && (digits.size() > 1 || sign != 0)))
        return {};
    for (const char c : digits)
        if (c < '0' || c > '9') return {};
    return text;
}

template <class Integer>
void appendInteger(std::string& out, Integer value)
{
    // 24 characters hold any 64-bit value with its sign (at most 20).
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace

void appendJsonString(std::string& out, std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t start = out.size();
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    const auto* plain = p;  // the start of the run not yet copied
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(p, end);
            if (length == 0) {
                // The rare broken text takes the JSON library's way of replacing what is not UTF-8.
                out.resize(start);
                out += json(std::string(utf8)).dump(-1, ' ', false, json::error_handler_t::replace);
                return;
            }
            p += length;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++p;
            continue;
        }
        out.append(reinterpret_cast<const char*>(plain), static_cast<std::size_t>(p - plain));
        plain = ++p;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out.append(reinterpret_cast<const char*>(plain), static_cast<std::size_t>(end - plain));
    out += '"';
}

std::string jsonString(std::string_view utf8)
{
    std::string out;
    appendJsonString(out, utf8);
    return out;
}

// The steps run in this order: the 'C' shortcut, the plain whole-number shortcut, the integer
// types through getFieldData, the no-value marks, memo kinds, and finally the general value. text
// is scratch space reused across calls, so a dump converts without allocating for each field.
void appendFieldValueJson(std::string& out, dbf::DbfFile& file, int column, const char* record,
                          const TextCodec& codec, std::string& text)
{
    const dbf::DbfFieldDef& def = file.fieldDefs()[column];
    const dbf::FieldType type = def.fieldType();
    const bool isText = type == dbf::ftString || type == dbf::ftFixedChar || type == dbf::ftWideString;
    // The kinds a list is made of are read straight from their bytes, once, as the engine reads
    // them: character text up to its first NUL, without the blanks and NULs that pad it (nothing
    // left is no value), and a whole number written plainly, which is its own JSON text.
    if (isText && def.nativeFieldType() == 'C') {
        const char* bytes = record + def.offset();
        const std::size_t length = unpaddedLength(bytes, static_cast<std::size_t>(def.size()));
        if (length == 0) {
            out += "null";
            return;
        }
        // strnlen stops at the first NUL inside the unpadded part, matching how the engine reads
        // character text.
        codec.toUtf8(std::string_view(bytes, strnlen(bytes, length)), text);
        appendJsonString(out, text);
        return;
    }
    // A maxDigits of 0 means the whole-number shortcut is not tried for this field.
    const std::size_t maxDigits = def.nativeFieldType() != 'N'  ? 0
                                  : type == dbf::ftSmallint ? 4
                                  : type == dbf::ftInteger  ? 9
                                  : type == dbf::ftLargeint ? 18
                                                            : 0;
    if (maxDigits > 0) {
        const std::string_view number = plainWholeNumber(record + def.offset(), static_cast<std::size_t>(def.size()), maxDigits);
        if (!number.empty()) {
            out += number;
            return;
        }
    }
    switch (type) {
    case dbf::ftString:
    case dbf::ftFixedChar:
    case dbf::ftWideString: {
        // One byte beyond the field size leaves room for the terminator; a false result from
        // getFieldData is written as null.
        std::vector<char> bytes(static_cast<std::size_t>(def.size()) + 1);
        if (!file.getFieldData(column, dbf::ftString, record, bytes.data(), false)) {
            out += "null";
            return;
        }
        codec.toUtf8(std::string_view(bytes.data()), text);
        appendJsonString(out, text);
        return;
    }
    case dbf::ftSmallint: {
        std::int16_t v = 0;
        if (file.getFieldData(column, dbf::ftSmallint, record, &v, false)) appendInteger(out, v);
        else out += "null";
        return;
    }
    case dbf::ftInteger:
    case dbf::ftAutoInc: {
        std::int32_t v = 0;
        if (file.getFieldData(column, dbf::ftInteger, record, &v, false)) appendInteger(out, v);
        else out += "null";
        return;
    }
    case dbf::ftLargeint: {
        std::int64_t v = 0;
        if (file.getFieldData(column, dbf::ftLargeint, record, &v, false)) appendInteger(out, v);
        else out += "null";
        return;
    }
    default: break;
    }
    // This runs before readFieldValue, so a zero date or a '?' logical comes out as null rather
    // than as a date or false.
    if (isNoValueMark(def, record)) {
        out += "null";
        return;
    }
    const dbf::FieldValue value = dbf::readFieldValue(file, column, record);
    if (isMemoKind(def.fieldType())) {
        const auto* block = std::get_if<std::int64_t>(&value);
        // A block number of zero or below, or a table with no memo file, means there is no memo to
        // read.
        if (block == nullptr || *block <= 0 || file.memoFile() == nullptr) {
            out += "null";
            return;
        }
        std::string bytes;
        file.memoFile()->readMemo(static_cast<int>(*block), bytes);
        if (bytes.empty()) out += "null";
        else if (def.fieldType() == dbf::ftMemo) appendJsonString(out, codec.toUtf8(bytes));
        else out += inQuotes(hexText(bytes));
        return;
    }
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The final else covers the one remaining alternative, the one with a bytes member,
            // written as hex.
            if constexpr (std::is_same_v<T, std::monostate>) out += "null";
            else if constexpr (std::is_same_v<T, std::string>) appendJsonString(out, codec.toUtf8(v));
            else if constexpr (std::is_same_v<T, std::int64_t>) appendInteger(out, v);
            else if constexpr (std::is_same_v<T, double>) out += numberText(v);
            else if constexpr (std::is_same_v<T, bool>) out += v ? "true" : "false";
            else if constexpr (std::is_same_v<T, dbf::CalendarDate>) out += inQuotes(dateText(v));
            else if constexpr (std::is_same_v<T, dbf::DateTimeValue>) out += inQuotes(dateTimeText(v));
            else if constexpr (std::is_same_v<T, dbf::CurrencyValue>) out += currencyText(v.scaled);
            else out += inQuotes(hexText(v.bytes));
        },
        value);
}

// For memo kinds, the record field is cleared and the content is handed back in memo for the
// caller to write. memo is reset on entry, so it stays empty for every other kind. An empty text
// or empty hex string counts as no memo.
void storeFieldValue(const dbf::DbfFile& file, int column, const JsonScalar& value,
                     const TextCodec& codec, char* record, std::optional<std::string>& memo)
{
    const dbf::DbfFieldDef& def = file.fieldDefs()[column];
    memo.reset();
    if (value.kind == JsonScalar::Kind::Null) {
        // An empty FieldValue clears the field, which is how a JSON null is stored.
        dbf::writeFieldValue(file, column, {}, record);
        return;
    }
    if (isMemoKind(def.fieldType())) {
        if (def.fieldType() == dbf::ftMemo) {
            const std::string_view text = textOf(def, value, "text");
            try {
                memo = codec.fromUtf8(text);
            } catch (const ToolError& e) {
                refuse(def, e.what());
            }
        } else {
            memo = bytesFromHex(def, textOf(def, value, "hexadecimal bytes"));
        }
        if (memo->empty()) memo.reset();
        dbf::writeFieldValue(file, column, {}, record);
        return;
    }
    const dbf::FieldValue given = valueOf(def, value, codec);
    try {
        dbf::writeFieldValue(file, column, given, record);
    } catch (const dbf::DbfError& e) {
        // Engine errors are rethrown as ToolError so the caller handles one exception type.
        throw ToolError(e.what());
    }
    const std::string_view storedText(record + def.offset(), static_cast<std::size_t>(def.size()));
    const char type = def.nativeFieldType();
    // The field is read back and compared with what was given. For example, 123456 in an N field
    // of size 5 is refused, while 12.345 in N 5,1 is stored as 12.3 and accepted.
    if ((type == 'N' || type == 'F') && !numberSurvived(def, given, dbf::readFieldValue(file, column, record), storedText))
        refuse(def, shownValue(value) + " does not fit a field of size " + std::to_string(def.size()) +
                        " with " + std::to_string(def.precision()) + " decimals");
}

}  // namespace dbftool
