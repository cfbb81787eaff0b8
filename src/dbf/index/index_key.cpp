// Key building and comparison.
#include "dbf/index/index_key.h"

#include "dbf/index/expression_error.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dbf::index {

namespace {

// Sets the key type and fixed length. A character expression of width 10 gives 10-byte keys;
// numeric and date expressions always give 8 bytes. A width of 0 or less, or a logical type,
// throws ExpressionError.
KeyFormat formatOf(const Expression& expression)
{
    switch (expression.type()) {
    case ValueType::vtCharacter:
        if (expression.width() <= 0) throw ExpressionError("an index key cannot be an empty text", 1);
        return {KeyType::ktCharacter, expression.width()};
    case ValueType::vtNumeric: return {KeyType::ktNumeric, kNumericKeyLength};
    case ValueType::vtDate: return {KeyType::ktDate, kNumericKeyLength};
    case ValueType::vtLogical: break;
    }
    throw ExpressionError("an index key must be a character, numeric or date value, not logical", 1);
}

std::string doubleKey(double value)
{
    // NaN is refused because every comparison with it is false, so compareKeys would call it equal
    // to every key.
    if (std::isnan(value)) throw ExpressionError("the index key is not a number", 1);
    if (value == 0) value = 0;  // one key for +0 and -0
    // The IEEE bits are written lowest byte first, whatever the host's byte order. The bits of 1.0
    // are 0x3FF0000000000000, so its key is 00 00 00 00 00 00 F0 3F.
    auto bits = std::bit_cast<std::uint64_t>(value);
    std::string key(kNumericKeyLength, '\0');
    for (int i = 0; i < kNumericKeyLength; ++i) key[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
    return key;
}

std::string characterKey(std::string text, int length)
{
    // Pads with blanks or cuts to exactly length: "AB" at length 4 becomes "AB  ", and "ABCDEF"
    // becomes "ABCD".
    text.resize(static_cast<std::size_t>(length), ' ');
    return text;
}

std::string_view keyTypeName(KeyType type)
{
    switch (type) {
    case KeyType::ktCharacter: return "character";
    case KeyType::ktNumeric: return "numeric";
    case KeyType::ktDate: return "date";
    }
    return "unknown";
}

}  // namespace

KeyExpression::KeyExpression(Expression expression) : m_expression(std::move(expression)), m_format(formatOf(m_expression))
{
}

std::string KeyExpression::key(const RecordContext& record) const
{
    switch (m_format.type) {
    case KeyType::ktCharacter: return characterKey(m_expression.evaluateCharacter(record), m_format.length);
    case KeyType::ktNumeric: return doubleKey(m_expression.evaluateNumeric(record));
    // The Julian day converts to a double, so the blank date 0 gives the all-zero key.
    case KeyType::ktDate: return doubleKey(m_expression.evaluateDate(record));
    }
    return {};
}

std::string keyFromValue(const Value& value, const KeyFormat& format)
{
    // Only matching pairs pass. A numeric value cannot key a date index, even though both are
    // stored as 8-byte doubles.
    const bool fits = (format.type == KeyType::ktCharacter && value.type() == ValueType::vtCharacter) ||
                      (format.type == KeyType::ktNumeric && value.type() == ValueType::vtNumeric) ||
                      (format.type == KeyType::ktDate && value.type() == ValueType::vtDate);
    if (!fits)
        throw ExpressionError("a " + std::string(valueTypeName(value.type())) + " value cannot be a key of a " +
                                  std::string(keyTypeName(format.type)) + " index",
                              1);
    switch (format.type) {
    case KeyType::ktCharacter: return characterKey(value.asCharacter(), format.length);
    case KeyType::ktNumeric: return doubleKey(value.asNumeric());
    case KeyType::ktDate: return doubleKey(value.asDate());
    }
    return {};
}

double decodeDoubleKey(std::string_view key)
{
    std::uint64_t bits = 0;
    // Reads at most 8 bytes, little-endian. A shorter key leaves the high bytes zero, and bytes
    // beyond the eighth are ignored.
    for (std::size_t i = 0; i < key.size() && i < static_cast<std::size_t>(kNumericKeyLength); ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (8 * i);
    return std::bit_cast<double>(bits);
}

int compareKeys(const KeyFormat& format, std::string_view a, std::string_view b)
{
    if (format.type == KeyType::ktCharacter) {
        const std::size_t common = std::min(a.size(), b.size());
        // memcmp compares unsigned bytes, so bytes above 0x7F sort after ASCII. A common length of
        // 0 skips memcmp altogether.
        const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
        if (order != 0) return order < 0 ? -1 : 1;
        // When the shared prefix is equal, the shorter key comes first: "AB" sorts before "AB ".
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    // Numbers compare as decoded doubles, not as bytes. Little-endian bytes do not sort by value,
    // so -1 and 1 would otherwise compare wrongly.
    const double x = decodeDoubleKey(a);
    const double y = decodeDoubleKey(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace dbf::index
