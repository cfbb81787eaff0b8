// Index keys built from a key expression, in the forms dBase index files keep them:
//
//   character  the expression's text, blank-padded (or cut) to the expression's width, so every
//              key of an index has one length; compared byte by byte (unsigned)
//   numeric    the value as an 8-byte IEEE double, little-endian; -0 is stored as 0
//   date       the Julian day number as an 8-byte IEEE double, little-endian; the blank date
//              is 0, so it sorts before every date
//
// Logical expressions make no key; neither does a numeric result that is not a number (0/0).
// The index file formats narrow or translate these as their layouts need.
#pragma once

#include "dbf/index/expression.h"

#include <string>
#include <string_view>

namespace dbf::index {

enum class KeyType { ktCharacter, ktNumeric, ktDate };

struct KeyFormat {
    KeyType type = KeyType::ktCharacter;
    int length = 0;  // bytes of every key
    bool operator==(const KeyFormat&) const = default;
};

inline constexpr int kNumericKeyLength = 8;

class KeyExpression {
public:
    // Raises ExpressionError for a logical expression or a character one of width 0.
    explicit KeyExpression(Expression expression);

    const Expression& expression() const { return m_expression; }
    const KeyFormat& format() const { return m_format; }
    // The key of one record: format().length bytes. Raises ExpressionError when the expression
    // cannot be computed or gives no key.
    std::string key(const RecordContext& record) const;

private:
    Expression m_expression;
    KeyFormat m_format;
};

// The key of a value in the form of `format`, for searches and ranges. A character value is
// padded or cut; raises ExpressionError when the value's type does not match the key type.
std::string keyFromValue(const Value& value, const KeyFormat& format);

// <0, 0 or >0 in key order.
int compareKeys(const KeyFormat& format, std::string_view a, std::string_view b);

// The value an 8-byte numeric or date key holds.
double decodeDoubleKey(std::string_view key);

}  // namespace dbf::index
