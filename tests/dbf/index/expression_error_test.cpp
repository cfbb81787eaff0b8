// Malformed expressions are refused at parse time with the position and a clear problem.
#include "dbf/index/expression.h"
#include "dbf/index/expression_error.h"
#include "test_record.h"

#include <gtest/gtest.h>

namespace dbf::index {
namespace {

// One expected failure: the text, the position reported (counted from 1) and the problem text
// without the prefix that what() adds.
struct ErrorCase {
    std::string text;
    std::size_t position;
    std::string problem;
};

// Concatenates s the given number of times; zero or fewer gives the empty string.
std::string repeated(const std::string& s, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

TEST(ExpressionErrors, NamePositionAndProblem)
{
    const MemoryRecord record = test::makeTestRecord();
    // Positions point at the offending token: the operator in a type mismatch, the argument in an
    // argument-type error, and the function name when the count is wrong. When the text runs out
    // they point one past its last character, as 4 for three blanks and 7 for "NAME +".
    const ErrorCase cases[] = {
        {"", 1, "empty expression"},
        {"   ", 4, "empty expression"},
        {"NAME +", 7, "expected a value, found the end of the expression"},
        {"AGE * )", 7, "expected a value, found ')'"},
        {"NAMX = 'a'", 1, "unknown field 'NAMX'"},
        {"AGE + FOO(1)", 7, "unknown function 'FOO'"},
        {"DATE", 1, "unknown field 'DATE'"},
        {"NAME + AGE", 6, "type mismatch: cannot apply '+' to character and numeric"},
        {"BORN + BORN", 6, "type mismatch: cannot apply '+' to date and date"},
        {"AGE - BORN", 5, "type mismatch: cannot apply '-' to numeric and date"},
        {"NAME * 2", 6, "'*' needs numeric operands, not character and numeric"},
        {"AGE = 'x'", 5, "type mismatch: cannot compare numeric with character using '='"},
        {"AGE $ NAME", 5, "'$' needs character operands, not numeric and character"},
        {"AGE .AND. ACTIVE", 5, "'.AND.' needs logical operands, not numeric and logical"},
        {"ACTIVE .or. NAME", 8, "'.OR.' needs logical operands, not logical and character"},
        {".NOT. AGE", 1, "'.NOT.' needs a logical operand, not numeric"},
        {"!NAME", 1, "'!' needs a logical operand, not character"},
        {"-NAME", 1, "sign '-' needs a numeric operand, not character"},
        {"UPPER(AGE)", 7, "UPPER() needs a character first argument, not numeric"},
        {"SUBSTR(NAME, '1')", 14, "SUBSTR() needs a numeric second argument, not character"},
        {"SUBSTR(NAME)", 1, "SUBSTR() takes 2 to 3 arguments, not 1"},
        {"UPPER(NAME, 1)", 1, "UPPER() takes 1 argument, not 2"},
        {"RECNO(1)", 1, "RECNO() takes no arguments, not 1"},
        {"IIF(ACTIVE, 1, 'x')", 1, "IIF() needs both results of one type, not numeric and character"},
        {"STR(AGE, 0)", 1, "STR() length must be from 1 to 255"},
        {"CHR(300)", 1, "CHR() needs a code from 0 to 255"},  // computed while parsing
        {"(AGE + 1", 9, "expected ')' to close '(' at position 1, found the end of the expression"},
        {"SUBSTR(NAME 1, 2)", 13, "expected ')' to end the arguments of SUBSTR(), found '1'"},
        {"AGE + 1)", 8, "unexpected ')' after a complete expression"},
        {"NAME 'x'", 6, "unexpected the string \"x\" after a complete expression"},
        {"'abc", 1, "unterminated string: missing closing '"},
        {"NAME = [abc", 8, "unterminated string: missing closing ]"},
        {"{^2024-01-31", 1, "unterminated date: missing closing }"},
        {"{^2024-02-30}", 1, "invalid date {^2024-02-30}"},
        {"BORN > {13/01/2024}", 8, "invalid date {13/01/2024}, expected {MM/DD/YYYY} or {^YYYY-MM-DD}"},
        {"ACTIVE .XOR. ACTIVE", 8, "unknown operator or logical value '.XOR.' (expected .AND., .OR., .NOT., .T. or .F.)"},
        {"ACTIVE .AND ACTIVE", 8, "unknown operator or logical value '.AND' (expected .AND., .OR., .NOT., .T. or .F.)"},
        {"AGE @ 2", 5, "unexpected character '@'"},
        {"AGE = \x01", 7, "unexpected character 0x01"},
        {"12abc", 3, "unexpected 'a' after the number 12"},
        {"DSKWOR->NAME", 7, "aliased field names (ALIAS->FIELD) are not supported"},
        {repeated("(", 150) + "1" + repeated(")", 150), 34, "expression nested too deeply (more than 100 levels)"},
        {repeated("-", 150) + "1", 99, "expression nested too deeply (more than 100 levels)"},
        {"AGE" + repeated(" + AGE", 1200), 5999, "expression too complex (more than 1000 operations deep)"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        // Every case must throw; reaching the next line means the text parsed.
        try {
            Expression::parse(c.text, record);
            ADD_FAILURE() << "parsed";
        } catch (const ExpressionError& error) {
            EXPECT_EQ(error.problem(), c.problem);
            EXPECT_EQ(error.position(), c.position);
            // what() joins a fixed prefix, the position and the problem.
            EXPECT_EQ(std::string(error.what()),
                      "Error in expression at position " + std::to_string(c.position) + ": " + c.problem);
        }
    }
}

TEST(ExpressionErrors, AreTheEnginesExpressionErrors)
{
    // The table catches index expression failures as the engine's error kind.
    const MemoryRecord record = test::makeTestRecord();
    // Parse failures are of the engine's ExpressionParserError kind. A CHR() code out of range,
    // found only at evaluation because AGE is not a constant, is a DbfError.
    EXPECT_THROW(Expression::parse("AGE +", record), dbf::ExpressionParserError);
    EXPECT_THROW(Expression::parse("CHR(AGE * 10)", record).evaluate(record), dbf::DbfError);
}

TEST(ExpressionErrors, LongChainsOfConstantsFoldAndStayShallow)
{
    const MemoryRecord record = test::makeTestRecord();
    // Each step is computed as it is parsed, so the tree never grows.
    const Expression e = Expression::parse("1" + repeated(" + 1", 3000), record);
    EXPECT_EQ(e.evaluateNumeric(record), 3001);
}

TEST(ExpressionErrors, AFilterMustBeLogical)
{
    const MemoryRecord record = test::makeTestRecord();
    // A logical condition parses and evaluates; a character expression is refused at parse time,
    // with its kind named in the problem.
    EXPECT_TRUE(parseFilterExpression("AGE > 40", record).evaluateLogical(record));
    try {
        parseFilterExpression("NAME", record);
        ADD_FAILURE() << "parsed";
    } catch (const ExpressionError& error) {
        EXPECT_EQ(error.problem(), "a filter must be a logical condition, not a character value");
    }
}

}  // namespace
}  // namespace dbf::index
