// Index keys: their format from the key expression, their bytes, and their order.
#include "dbf/index/expression_error.h"
#include "dbf/index/index_key.h"
#include "test_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace dbf::index {
namespace {

using test::day;

// Parses against the record for field widths and wraps the result as a key expression; building it
// is where expressions that make no key are refused.
KeyExpression keyOf(const char* text, const MemoryRecord& record)
{
    return KeyExpression(Expression::parse(text, record));
}

TEST(IndexKey, CharacterKeysArePaddedToTheExpressionWidth)
{
    MemoryRecord record = test::makeTestRecord();
    struct Case {
        const char* text;
        int length;
        std::string key;
    };
    // The key length is the declared width: TRIM(NAME) keeps 10 and pads back to it,
    // ALLTRIM(FIRST) + CITY is 6 + 8 = 14, STR(AGE, 5) + CODE is 5 + 5. SPACE(AGE - 40) + 'x' is
    // 254 + 1 = 255, and REPLICATE with a count from the record is 254 wide, so 840 bytes of 'ab'
    // are cut to 127 pairs.
    const Case cases[] = {
        {"UPPER(NAME) + DTOS(BORN)", 18, "SMITH     19820315"},
        {"TRIM(NAME)", 10, "Smith     "},
        {"ALLTRIM(FIRST) + CITY", 14, "AliTehran     "},
        {"SUBSTR(NAME, 1, 3)", 3, "Smi"},
        {"STR(AGE, 5) + CODE", 10, "   4200123"},
        {"IIF(ACTIVE, LEFT(CITY, 2), NAME)", 10, "Te        "},
        {"SPACE(AGE - 40) + 'x'", 255, std::string("  x") + std::string(252, ' ')},
        {"REPLICATE('ab', AGE * 10)", 254, std::string(std::string(254, ' ')).replace(0, 254, [] {
             std::string s;
             for (int i = 0; i < 127; ++i) s += "ab";
             return s;
         }())},  // longer than the width: cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KeyExpression key = keyOf(c.text, record);
        EXPECT_EQ(key.format(), (KeyFormat{KeyType::ktCharacter, c.length}));
        EXPECT_EQ(key.key(record), c.key);
    }
}

TEST(IndexKey, NumericAndDateKeysAreDoubles)
{
    MemoryRecord record = test::makeTestRecord();
    const KeyExpression age = keyOf("AGE", record);
    // Numeric and date keys are 8-byte doubles whatever the field's width.
    EXPECT_EQ(age.format(), (KeyFormat{KeyType::ktNumeric, 8}));
    // 42.0 is 0x4045000000000000, stored least significant byte first.
    EXPECT_EQ(age.key(record), std::string("\0\0\0\0\0\0\x45\x40", 8));
    EXPECT_EQ(decodeDoubleKey(age.key(record)), 42);

    const KeyExpression born = keyOf("BORN", record);
    EXPECT_EQ(born.format(), (KeyFormat{KeyType::ktDate, 8}));
    EXPECT_EQ(decodeDoubleKey(born.key(record)), 2445044);  // Julian day of 15 March 1982
    record.set("BORN", Value::date(kBlankDate));
    // A blank date gives the key of day 0.
    EXPECT_EQ(decodeDoubleKey(born.key(record)), 0);

    record.set("AGE", Value::numeric(0));
    const std::string zero = age.key(record);
    // With AGE at 0, -AGE evaluates to negative zero, and its key must equal the key of 0.
    EXPECT_EQ(keyOf("-AGE", record).key(record), zero);  // -0 and 0 are one key
}

TEST(IndexKey, KeyOrderIsValueOrder)
{
    const double numbers[] = {-1e300, -12.5, -1, -0.001, 0, 1e-9, 1, 2, 10, 123456.78, 1e300};
    const KeyFormat numeric{KeyType::ktNumeric, 8};
    std::vector<std::string> keys;
    // Keys are shuffled and then sorted by compareKeys alone; they must come back in the ascending
    // order of numbers, across both signs and the extremes.
    for (double n : numbers) keys.push_back(keyFromValue(Value::numeric(n), numeric));
    std::mt19937 shuffle(7);
    std::shuffle(keys.begin(), keys.end(), shuffle);
    std::sort(keys.begin(), keys.end(),
              [&](const std::string& a, const std::string& b) { return compareKeys(numeric, a, b) < 0; });
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(decodeDoubleKey(keys[i]), numbers[i]);

    const KeyFormat date{KeyType::ktDate, 8};
    // The blank date sorts before the first day of year 1.
    EXPECT_LT(compareKeys(date, keyFromValue(Value::date(kBlankDate), date),
                          keyFromValue(Value::date(day(1, 1, 1)), date)),
              0);
    EXPECT_LT(compareKeys(date, keyFromValue(Value::date(day(1999, 12, 31)), date),
                          keyFromValue(Value::date(day(2000, 1, 1)), date)),
              0);

    const KeyFormat text{KeyType::ktCharacter, 3};
    // A blank sorts below a letter, so the shorter padded text comes first.
    EXPECT_LT(compareKeys(text, "AB ", "ABC"), 0);
    EXPECT_LT(compareKeys(text, "zzz", "\xE1zz"), 0);  // unsigned bytes
    EXPECT_EQ(compareKeys(text, "abc", "abc"), 0);
}

TEST(IndexKey, KeysFromSearchValues)
{
    // A search value is padded with blanks or cut to the key length, as stored keys are.
    const KeyFormat text{KeyType::ktCharacter, 5};
    EXPECT_EQ(keyFromValue(Value::character("ab"), text), "ab   ");
    EXPECT_EQ(keyFromValue(Value::character("abcdefg"), text), "abcde");
    try {
        keyFromValue(Value::numeric(1), text);
        ADD_FAILURE() << "accepted";
    } catch (const ExpressionError& error) {
        EXPECT_EQ(error.problem(), "a numeric value cannot be a key of a character index");
    }
    // A value of the wrong type is refused, even text that reads as a date.
    EXPECT_THROW(keyFromValue(Value::character("20240101"), KeyFormat{KeyType::ktDate, 8}), ExpressionError);
}

TEST(IndexKey, ExpressionsThatMakeNoKey)
{
    const MemoryRecord record = test::makeTestRecord();
    struct Case {
        const char* text;
        const char* problem;
    };
    // Logical results and expressions that declare width 0 are refused when the key expression is
    // built.
    const Case refused[] = {
        {"ACTIVE", "an index key must be a character, numeric or date value, not logical"},
        {"AGE > 3", "an index key must be a character, numeric or date value, not logical"},
        {"TRIM('')", "an index key cannot be an empty text"},
        {"LEFT(NAME, 0)", "an index key cannot be an empty text"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        try {
            keyOf(c.text, record);
            ADD_FAILURE() << "accepted";
        } catch (const ExpressionError& error) {
            EXPECT_EQ(error.problem(), c.problem);
        }
    }
    // On this record the expression is 0/0, not a number; it is accepted, but building the key
    // throws.
    const KeyExpression notANumber = keyOf("(AGE - 42) / (AGE - 42)", record);
    EXPECT_THROW(notANumber.key(record), ExpressionError);
}

}  // namespace
}  // namespace dbf::index
