// Filter and index-key expressions in the dBase style, parsed once against a table's fields and
// then evaluated on any number of records.
//
//   field names          NAME, name (any case)
//   literals             123  1.5  .5  "text"  'text'  [text]  {^2024-01-31}  {01/31/2024}
//                        {01/31/24} (years 50-99 are 19xx, 00-49 20xx)  {} (blank date)
//                        .T. .F. .Y. .N.
//   comparison           = == <> # != < <= > >=, and $ (left occurs in right)
//   arithmetic           + - * / % ^ **, date + days, date - days, date - date (days)
//   text                 + joins; - joins moving the left side's trailing blanks to the end
//   logic                .AND. .OR. .NOT. !
//   functions            UPPER LOWER TRIM RTRIM LTRIM ALLTRIM STR VAL DTOS DTOC CTOD SUBSTR
//                        LEFT RIGHT IIF DELETED RECNO LEN SPACE REPLICATE AT ABS INT ROUND
//                        YEAR MONTH DAY DATE CHR ASC EMPTY; four letters or more abbreviate
//                        a name (SUBS, ALLT)
//
// Text comparison. Text compares byte by byte in the character rules' sort weights, the shorter
// side counting as padded with blanks. With partial comparison (the default), a right side
// shorter than the left compares with the left's beginning only, so NAME = "Sm" holds for
// "Smith" and so does NAME >= "Sm", while NAME > "Sm" does not. With case-insensitive comparison
// both sides compare in upper case; this also holds for $ and ==. == asks for the same text: the
// same length, trailing blanks included, never partial. AT and the functions compare exactly.
//
// Types and widths are fixed when the text is parsed: a type mismatch is a parse error, never an
// evaluation failure. A character result has a width, the length an index key built from it
// takes: a field's width, a literal's length, the sum for + and -, the first argument's for
// UPPER, TRIM and the like (TRIM may return less; keys are padded back), STR's length (10 when
// absent), 8 for DTOS and DTOC, a constant length for SUBSTR, LEFT, RIGHT, SPACE and REPLICATE
// (254 when the length depends on the record), the larger branch for IIF.
//
// Numbers are doubles: a division by zero gives an infinity (STR shows it as asterisks) rather
// than an error, so one odd record does not stop a whole filter. Values that cannot be formed at
// all (text longer than 65535 bytes, CHR(300), a date beyond 9999) raise ExpressionError.
#pragma once

#include "dbf/index/character_rules.h"
#include "dbf/index/expression_value.h"
#include "dbf/index/record_context.h"

#include <memory>
#include <string>
#include <string_view>

namespace dbf::index {

struct ExpressionOptions {
    // The right side of a text comparison may stand for the texts it begins (off with the
    // dataset's foNoPartialCompare).
    bool partialCompare = true;
    // Text comparisons ignore case (the dataset's foCaseInsensitive).
    bool caseInsensitive = false;
    // Case and sort order of the table's code page; ASCII and byte order when empty.
    std::shared_ptr<const CharacterRules> characters;
};

class Node;

class Expression {
public:
    // Raises ExpressionError, naming the position and the problem, for text that does not parse.
    static Expression parse(std::string_view text, const FieldSchema& schema, const ExpressionOptions& options = {});

    const std::string& text() const;
    ValueType type() const;
    // The width of a character result (see above); 0 for the other types.
    int width() const;
    // Whether the value is the same for every record.
    bool isConstant() const;

    Value evaluate(const RecordContext& record) const;
    // Readers for a known type; asking for another type raises std::logic_error.
    std::string evaluateCharacter(const RecordContext& record) const;
    double evaluateNumeric(const RecordContext& record) const;
    JulianDay evaluateDate(const RecordContext& record) const;
    bool evaluateLogical(const RecordContext& record) const;

private:
    struct State;
    explicit Expression(std::shared_ptr<const State> state);
    const Node& root() const;

    std::shared_ptr<const State> m_state;
};

// A filter condition: an expression that must be logical.
Expression parseFilterExpression(std::string_view text, const FieldSchema& schema,
                                 const ExpressionOptions& options = {});

}  // namespace dbf::index
