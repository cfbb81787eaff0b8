// Expressions evaluated on one record: value, type and, for text, the width an index key takes.
#include "dbf/index/expression.h"
#include "dbf/index/expression_error.h"
#include "test_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dbf::index {
namespace {

using test::day;

// Shorthand builders that keep the case tables short; D turns a calendar date into the day number
// Value::date takes, through test::day.
Value C(const char* s) { return Value::character(s); }
Value N(double n) { return Value::numeric(n); }
Value D(int y, int m, int d) { return Value::date(day(y, m, d)); }
Value L(bool b) { return Value::logical(b); }
// A date value holding kBlankDate, the empty date that blank date fields and the literals {} and {
// } evaluate to.
const Value kBlank = Value::date(kBlankDate);

// Renders a value for failure messages only; dates print as their day number, and the final return
// covers a type outside the four handled cases.
std::string show(const Value& v)
{
    switch (v.type()) {
    case ValueType::vtCharacter: return "\"" + v.asCharacter() + "\"";
    case ValueType::vtNumeric: return std::to_string(v.asNumeric());
    case ValueType::vtDate: return "JD " + std::to_string(v.asDate());
    case ValueType::vtLogical: return v.asLogical() ? ".T." : ".F.";
    }
    return "?";
}

// One table row: the expression text, the value and type it must yield on the test record, and,
// for character results, the width the expression declares, which may be larger than the value's
// own length.
struct EvalCase {
    const char* text;
    Value expected;
    int width = 0;  // for character results
};

// Parses each case against the same test record, since parsing needs the record to learn field
// types and widths, then checks type, value and width. An ExpressionError becomes a failure for
// that case only, so the loop goes on to the remaining cases.
void checkCases(const std::vector<EvalCase>& cases)
{
    const MemoryRecord record = test::makeTestRecord();
    for (const EvalCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const Expression e = Expression::parse(c.text, record);
            const Value v = e.evaluate(record);
            // The type comes from the parsed expression, not the evaluated value, so this checks
            // that static typing agrees with evaluation.
            EXPECT_EQ(e.type(), c.expected.type());
            EXPECT_TRUE(v == c.expected) << "got " << show(v) << ", expected " << show(c.expected);
            // Non-character cases leave width at 0, so numeric, date and logical expressions must
            // also report 0.
            EXPECT_EQ(e.width(), c.width);
        } catch (const ExpressionError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(ExpressionEval, FieldsLiteralsAndArithmetic)
{
    // SALARY * 2 = 2469 means SALARY holds 1234.5 on the test record. For -5 % 3 the remainder
    // with the divisor's sign is -5 - 3 * floor(-5 / 3) = -5 + 6 = 1. 2 ^ 3 ^ 2 = (2 ^ 3) ^ 2 =
    // 64, and -2 ^ 2 = -(2 ^ 2) shows unary minus binds looser than the power. Two-digit year 82
    // goes to the 1900s, 24 to the 2000s.
    checkCases({
        {"NAME", C("Smith     "), 10},
        {"name", C("Smith     "), 10},
        {"AGE", N(42)},
        {"SALARY * 2", N(2469)},
        {"AGE + 8", N(50)},
        {"AGE * 2 - 4 / 2", N(82)},
        {"(1 + 2) * 3", N(9)},
        {"10 / 4", N(2.5)},
        {".5 + .5", N(1)},
        {"2 ^ 3 ^ 2", N(64)},  // left to right
        {"2 ** 10", N(1024)},
        {"-2 ^ 2", N(-4)},
        {"2 ^ -1", N(0.5)},
        {"- -AGE", N(42)},
        {"+AGE", N(42)},
        {"-5 % 3", N(1)},  // the remainder takes the divisor's sign
        {"7 % -3", N(-2)},
        {"7 % 3", N(1)},
        {"[brackets]", C("brackets"), 8},
        {"'single' + \"double\"", C("singledouble"), 12},
        {".T.", L(true)},
        {".y.", L(true)},
        {".F.", L(false)},
        {".N.", L(false)},
        {"{^1982-03-15}", D(1982, 3, 15)},
        {"{^1982/3/5}", D(1982, 3, 5)},
        {"{03/15/1982}", D(1982, 3, 15)},
        {"{03/15/82}", D(1982, 3, 15)},
        {"{01/02/24}", D(2024, 1, 2)},
        {"{ }", kBlank},
        {"{}", kBlank},
    });
}

TEST(ExpressionEval, TextOperatorsAndFunctions)
{
    // Widths are declared, not measured: TRIM(NAME) keeps NAME's 10, so TRIM(NAME) + ', ' + CITY
    // is 10 + 2 + 8 = 20 though the value is 15 bytes. Minus joins 'Smith' and 'Tehran' and puts
    // the 5 + 2 blanks after them, 18 wide. SUBSTR(NAME, 3) is 10 - 3 + 1 = 8; with a length read
    // from the record SUBSTR(NAME, 2, AGE - 40) takes the rest from 2, 9 wide, and SPACE(AGE - 40)
    // takes 254. IIF takes the wider branch.
    checkCases({
        {"NAME + CITY", C("Smith     Tehran  "), 18},
        {"NAME - CITY", C("SmithTehran       "), 18},  // trailing blanks move to the end
        {"NOTE - NAME", C("Smith                         "), 30},
        {"TRIM(NAME) + ', ' + CITY", C("Smith, Tehran  "), 20},
        {"UPPER(NAME)", C("SMITH     "), 10},
        {"LOWER('AbC')", C("abc"), 3},
        {"LTRIM(FIRST)", C("Ali "), 6},
        {"RTRIM(FIRST)", C("  Ali"), 6},
        {"TRIM(FIRST)", C("  Ali"), 6},
        {"ALLTRIM(FIRST)", C("Ali"), 6},
        {"SUBSTR(NAME, 2, 3)", C("mit"), 3},
        {"SUBSTR(NAME, 3)", C("ith     "), 8},
        {"SUBSTR(NAME, 0, 2)", C("Sm"), 2},
        {"SUBSTR(NAME, 20)", C(""), 0},
        {"SUBSTR(NAME, AGE - 40, 2)", C("mi"), 2},
        {"SUBSTR(NAME, 2, AGE - 40)", C("mi"), 9},
        {"LEFT(CITY, 3)", C("Teh"), 3},
        {"LEFT(CITY, 20)", C("Tehran  "), 8},
        {"RIGHT(CODE, 3)", C("123"), 3},
        {"RIGHT(NAME, 0)", C(""), 0},
        {"SPACE(3)", C("   "), 3},
        {"SPACE(AGE - 40)", C("  "), 254},
        {"REPLICATE('ab', 3)", C("ababab"), 6},
        {"REPLICATE(CODE, 2)", C("0012300123"), 10},
        {"CHR(65)", C("A"), 1},
        {"IIF(ACTIVE, 'yes', 'no')", C("yes"), 3},
        {"IIF(AGE > 50, NAME, CITY)", C("Tehran  "), 10},
        {"LEN(NAME)", N(10)},
        {"LEN(TRIM(NAME))", N(5)},
        {"AT('it', NAME)", N(3)},
        {"AT('IT', NAME)", N(0)},  // AT is exact
        {"AT('', NAME)", N(0)},
        {"ASC('Abc')", N(65)},
        {"ASC('')", N(0)},
        {"VAL(CODE)", N(123)},
        {"VAL(' -12.5kg')", N(-12.5)},
        {"VAL('abc')", N(0)},
        // Function names in any case, and abbreviated to four letters or more.
        {"subs(name, 1, 2)", C("Sm"), 2},
        {"ALLT(FIRST)", C("Ali"), 6},
        {"Repl('-', 2)", C("--"), 2},
        {"UPPE(CITY)", C("TEHRAN  "), 8},
    });
}

TEST(ExpressionEval, NumbersAsText)
{
    // STR defaults to 10 wide with no decimals, so -1.5 rounds away from zero to -2. When the
    // decimals do not fit, 123.456 in 5 keeps one as 123.5; when the whole part does not fit, or
    // the value is infinite as 1/0 is, the field is all asterisks. A length read from the record
    // makes the declared width 255.
    checkCases({
        {"STR(AGE)", C("        42"), 10},
        {"STR(SALARY, 10, 2)", C("   1234.50"), 10},
        {"STR(2.675, 5, 2)", C(" 2.68"), 5},     // decimal rounding, half away from zero
        {"STR(-1.5)", C("        -2"), 10},
        {"STR(123.456, 5, 2)", C("123.5"), 5},   // fewer decimals when they do not fit
        {"STR(123456, 3)", C("***"), 3},
        {"STR(1/0, 4)", C("****"), 4},
        {"STR(-0.001, 5, 2)", C(" 0.00"), 5},    // no sign on zero
        {"STR(AGE, AGE - 38)", C("  42"), 255},  // length from the record
        {"ROUND(2.675, 2)", N(2.68)},
        {"ROUND(1234.5, -2)", N(1200)},
        {"ROUND(-2.5, 0)", N(-3)},
        {"ABS(-3.5)", N(3.5)},
        {"INT(-3.7)", N(-3)},
        {"INT(3.7)", N(3)},
    });
}

TEST(ExpressionEval, Dates)
{
    // BORN + 30 runs 16 days to the end of March and 14 into April; BORN - 15 lands on the 28th of
    // February. A blank date stays blank under arithmetic, subtracts to 0, has year 0 and compares
    // below every real date. CTOD gives a blank date for an impossible day, and two-digit years 24
    // and 51 resolve to the 2000s and the 1900s.
    checkCases({
        {"DTOS(BORN)", C("19820315"), 8},
        {"DTOC(BORN)", C("03/15/82"), 8},
        {"DTOS(HIRED)", C("        "), 8},
        {"DTOC(HIRED)", C("  /  /  "), 8},
        {"CTOD('03/15/1982') = BORN", L(true)},
        {"CTOD('02/30/2020')", kBlank},
        {"DTOS(CTOD('1/2/24'))", C("20240102"), 8},
        {"DTOS(CTOD('1/2/51'))", C("19510102"), 8},
        {"BORN + 30", D(1982, 4, 14)},
        {"30 + BORN", D(1982, 4, 14)},
        {"BORN - 15", D(1982, 2, 28)},
        {"BORN + 1.9", D(1982, 3, 16)},  // whole days
        {"{^2024-05-20} - BORN", N(15407)},
        {"HIRED + 5", kBlank},
        {"BORN - HIRED", N(0)},
        {"YEAR(BORN)", N(1982)},
        {"MONTH(BORN)", N(3)},
        {"DAY(BORN)", N(15)},
        {"YEAR(HIRED)", N(0)},
        {"DATE()", D(2024, 5, 20)},
        {"DATE() - 1", D(2024, 5, 19)},
        {"BORN > {^1980-01-01}", L(true)},
        {"{} = HIRED", L(true)},
        {"HIRED < BORN", L(true)},  // the blank date sorts first
    });
}

TEST(ExpressionEval, LogicAndRecordState)
{
    // RECNO() is 7 on the test record. A quotient by zero is infinite, greater than any finite
    // number, and 0/0 is not a number, so = is false and <> true. $ is an exact substring test.
    // The last three cases pass only if .AND., .OR. and the untaken IIF branch skip evaluation,
    // since AGE * 10 is 420 and CHR refuses it.
    checkCases({
        {"ACTIVE .AND. AGE > 40", L(true)},
        {".NOT. ACTIVE .OR. AGE < 40", L(false)},
        {"!ACTIVE", L(false)},
        {"! !ACTIVE", L(true)},
        {".T. .and. .n.", L(false)},
        {"AGE = 42 .and. name = 'Smith'", L(true)},
        {".NOT. AGE = 42", L(false)},             // .NOT. binds looser than comparison
        {".T. .OR. .F. .AND. .F.", L(true)},      // .AND. binds tighter than .OR.
        {"(.T. .OR. .F.) .AND. .F.", L(false)},
        {"AGE > 5.AND.ACTIVE", L(true)},          // "5." is not a decimal point before AND
        {"ACTIVE = .T.", L(true)},
        {".F. < .T.", L(true)},
        {"AGE == 42", L(true)},
        {"AGE != 41", L(true)},
        {"AGE # 42", L(false)},
        {"AGE <> 42", L(false)},
        {"AGE <= 42 .AND. AGE >= 42", L(true)},
        {"1/0 > 1000000", L(true)},
        {"0/0 = 0/0", L(false)},  // not a number equals nothing
        {"0/0 <> 0/0", L(true)},
        {"'it' $ NAME", L(true)},
        {"'IT' $ NAME", L(false)},
        {"EMPTY(NOTE)", L(true)},
        {"EMPTY(NAME)", L(false)},
        {"EMPTY(0)", L(true)},
        {"EMPTY(HIRED)", L(true)},
        {"EMPTY(ACTIVE)", L(false)},
        {"DELETED()", L(false)},
        {"RECNO()", N(7)},
        {"RECNO() + 1", N(8)},
        // The right side is not evaluated once the left decides: CHR(420) would fail.
        {".F. .AND. CHR(AGE * 10) = 'x'", L(false)},
        {".T. .OR. CHR(AGE * 10) = 'x'", L(true)},
        {"IIF(AGE > 0, 1, ASC(CHR(AGE * 10)))", N(1)},
    });
}

TEST(ExpressionEval, RecordStateFollowsTheRecord)
{
    // One parsed expression is evaluated against a record that changes between calls, so
    // DELETED(), RECNO() and field values must be read at each evaluation, not fixed at parse
    // time.
    MemoryRecord record = test::makeTestRecord();
    const Expression deleted = Expression::parse("DELETED() .OR. RECNO() > 10", record);
    EXPECT_FALSE(deleted.evaluateLogical(record));
    record.setDeleted(true);
    EXPECT_TRUE(deleted.evaluateLogical(record));
    record.setDeleted(false);
    record.setRecordNumber(11);
    EXPECT_TRUE(deleted.evaluateLogical(record));

    const Expression name = Expression::parse("UPPER(TRIM(NAME)) + '/' + STR(AGE, 3)", record);
    EXPECT_FALSE(name.isConstant());
    record.set("NAME", Value::character("jones"));
    record.set("AGE", Value::numeric(7));
    // STR(AGE, 3) of 7 is padded on the left to three places.
    EXPECT_EQ(name.evaluateCharacter(record), "JONES/  7");
}

TEST(ExpressionEval, ConstantPartsAreComputedOnce)
{
    const MemoryRecord record = test::makeTestRecord();
    // Literals and functions of literals fold to a constant; DATE(), RECNO() and DELETED() read no
    // field, yet their results change with the day or the record, so they are not constant.
    EXPECT_TRUE(Expression::parse("UPPER('a') + STR(1 + 2, 3)", record).isConstant());
    EXPECT_FALSE(Expression::parse("DATE()", record).isConstant());
    EXPECT_FALSE(Expression::parse("RECNO() = 1", record).isConstant());
    EXPECT_FALSE(Expression::parse("DELETED()", record).isConstant());
}

TEST(ExpressionEval, ValuesThatCannotBeFormedRaiseWithTheirPosition)
{
    const MemoryRecord record = test::makeTestRecord();
    struct Case {
        const char* text;
        std::size_t position;
        const char* problem;
    };
    // Positions are 1-based offsets of the operator or call that failed. Position 26 is the second
    // +: 10 + 42000 bytes still fits, but another 42000 makes 84010, over 65535. The + at 6 fails
    // because 42 * 100000 days runs past year 9999, CHR at 7 gets 420, and STR at 1 gets a length
    // of 420.
    const Case cases[] = {
        {"REPLICATE(NAME, AGE * 10000)", 1, "text longer than 65535 bytes"},
        {"NAME + SPACE(AGE * 1000) + SPACE(AGE * 1000)", 26, "text longer than 65535 bytes"},
        {"'x' + CHR(AGE * 10)", 7, "CHR() needs a code from 0 to 255"},
        {"BORN + AGE * 100000", 6, "date out of range (years 1 to 9999)"},
        {"STR(AGE, AGE * 10)", 1, "STR() length must be from 1 to 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parsing succeeds in every case; the errors appear only on evaluation, because the sizes
        // come from AGE.
        const Expression e = Expression::parse(c.text, record);
        try {
            e.evaluate(record);
            ADD_FAILURE() << "no error";
        } catch (const ExpressionError& error) {
            EXPECT_EQ(error.position(), c.position);
            EXPECT_EQ(error.problem(), c.problem);
        }
    }
}

TEST(ExpressionEval, TypedReadersRefuseAnotherType)
{
    const MemoryRecord record = test::makeTestRecord();
    const Expression e = Expression::parse("AGE", record);
    // The typed readers throw std::logic_error when the expression's type is not the one asked
    // for, so a numeric expression read as character or logical fails.
    EXPECT_EQ(e.evaluateNumeric(record), 42);
    EXPECT_THROW(e.evaluateCharacter(record), std::logic_error);
    EXPECT_THROW(e.evaluateLogical(record), std::logic_error);
}

}  // namespace
}  // namespace dbf::index
