// Text comparison under the four combinations of partial and case-insensitive comparison.
#include "dbf/index/expression.h"
#include "test_record.h"

#include <gtest/gtest.h>

namespace dbf::index {
namespace {

// Expected results: partial and case-sensitive (the default), partial and case-insensitive,
// whole and case-sensitive, whole and case-insensitive. NAME holds "Smith" in 10 bytes.
struct CompareCase {
    const char* text;
    bool partial;
    bool partialNoCase;
    bool whole;
    bool wholeNoCase;
};

const CompareCase kCases[] = {
    {"NAME = 'Smith'", true, true, true, true},  // trailing blanks never matter
    {"NAME = 'Sm'", true, true, false, false},
    {"NAME = 'sm'", false, true, false, false},
    {"NAME = 'SMITH'", false, true, false, true},
    {"NAME = 'Smithers'", false, false, false, false},
    {"NAME = ''", true, true, false, false},
    {"'Sm' = NAME", false, false, false, false},  // only the right side may be short
    {"'' = NAME", false, false, false, false},
    {"NAME > 'Sm'", false, false, true, true},
    {"NAME >= 'Sm'", true, true, true, true},
    {"NAME < 'Sn'", true, true, true, true},
    {"NAME < 'smith'", true, false, true, false},  // 'S' sorts before 's' by byte
    {"NAME <= 'SMITH'", false, true, false, true},
    {"NAME <> 'Sm'", false, false, true, true},
    {"NAME # 'sm'", true, false, true, true},
    {"NAME != 'SMITH'", true, false, true, false},
    {"NAME == 'Smith'", false, false, false, false},  // == counts trailing blanks
    {"NAME == 'Smith     '", true, true, true, true},
    {"TRIM(NAME) == 'smith'", false, true, false, true},
    {"TRIM(NAME) == 'Smi'", false, false, false, false},  // never partial
    {"'mit' $ NAME", true, true, true, true},
    {"'MIT' $ NAME", false, true, false, true},
    {"'' $ NAME", false, false, false, false},
    {"CITY = 'teh' .AND. NAME = 'SMITH'", false, true, false, false},
};

TEST(TextComparison, FourOptionCombinations)
{
    const MemoryRecord record = test::makeTestRecord();
    for (const CompareCase& c : kCases) {
        SCOPED_TRACE(c.text);
        auto result = [&](bool partial, bool caseInsensitive) {
            ExpressionOptions options;
            options.partialCompare = partial;
            options.caseInsensitive = caseInsensitive;
            return parseFilterExpression(c.text, record, options).evaluateLogical(record);
        };
        EXPECT_EQ(result(true, false), c.partial) << "partial, case-sensitive";
        EXPECT_EQ(result(true, true), c.partialNoCase) << "partial, case-insensitive";
        EXPECT_EQ(result(false, false), c.whole) << "whole, case-sensitive";
        EXPECT_EQ(result(false, true), c.wholeNoCase) << "whole, case-insensitive";
    }
}

TEST(TextComparison, OrderIsByUnsignedByteAndCharacterRules)
{
    const MemoryRecord record = test::makeTestRecord();
    // Bytes above 127 (Persian letters in the table's code page) sort after ASCII.
    EXPECT_TRUE(parseFilterExpression("'\xE1' > 'z'", record).evaluateLogical(record));

    // Rules of a code page whose case pairs go beyond ASCII: 0xC0 is the capital of 0xE0.
    auto rules = std::make_shared<CharacterRules>(*CharacterRules::ascii());
    rules->upper[0xE0] = 0xC0;
    rules->lower[0xC0] = 0xE0;
    ExpressionOptions options;
    options.characters = rules;
    options.caseInsensitive = true;
    EXPECT_TRUE(parseFilterExpression("'\xE0x' = '\xC0X'", record, options).evaluateLogical(record));
    EXPECT_EQ(Expression::parse("UPPER('\xE0x')", record, options).evaluateCharacter(record), "\xC0X");
    EXPECT_EQ(Expression::parse("LOWER('\xC0X')", record, options).evaluateCharacter(record), "\xE0x");
    EXPECT_EQ(Expression::parse("UPPER('\xE0x')", record).evaluateCharacter(record), "\xE0X");
}

TEST(TextComparison, FindIsLinearOnRepetitiveText)
{
    // A needle that almost matches everywhere: a naive search would take ~10^9 steps here.
    const MemoryRecord record = test::makeTestRecord();
    const Expression e = parseFilterExpression("REPLICATE('a', 30000) + 'b' $ REPLICATE('a', 65000)", record);
    EXPECT_FALSE(e.evaluateLogical(record));
    EXPECT_EQ(Expression::parse("AT(REPLICATE('a', 3000) + 'b', REPLICATE('a', 60000) + 'b')", record)
                  .evaluateNumeric(record),
              57001);
}

}  // namespace
}  // namespace dbf::index
