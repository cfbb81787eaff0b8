// The function table and each function's evaluation.
#include "dbf/index/expression_functions.h"

#include "dbf/index/expression_error.h"
#include "dbf/index/julian_date.h"
#include "dbf/index/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace dbf::index {

namespace {

using Args = std::vector<NodePtr>;

// What an argument must be; akAny takes every type.
enum class ArgKind { akNone, akCharacter, akNumeric, akDate, akLogical, akAny };

// The type and key width a call gets when it is parsed; non-character types leave width at 0.
struct Shape {
    ValueType type;
    int width = 0;
};

using ShapeFn = Shape (*)(const Args& args, std::size_t position);
using EvalFn = Value (*)(const FunctionNode& call, const RecordContext& record);

// STR without a length argument gives 10 characters, both as its parse-time width and when
// evaluated.
constexpr int kDefaultStrLength = 10;
// The largest STR length. A literal length is checked against it at parse time and any other
// length at evaluation; a length that is not a literal is given this as its width.
constexpr int kMaxStrLength = 255;

// ---- helpers --------------------------------------------------------------------------------

// A count argument as a whole number, clamped far outside every sensible range so that the
// conversion is defined; NaN counts as 0.
long toCount(double value)
{
    // NaN would pass through std::clamp unchanged, and truncating it to long is undefined, so it
    // is turned into 0 first. Otherwise 3.9 gives 3, -2.5 gives -2 and 1e12 gives 1000000000.
    if (std::isnan(value)) return 0;
    return static_cast<long>(std::trunc(std::clamp(value, -1e9, 1e9)));
}

// Only a LiteralNode argument gives a count here; a field, an expression or a missing argument
// gives nothing, and the shape functions then fall back to a wider width.
std::optional<long> constantCount(const Args& args, std::size_t i)
{
    if (i >= args.size()) return std::nullopt;
    const auto* literal = dynamic_cast<const LiteralNode*>(args[i].get());
    if (!literal) return std::nullopt;
    return toCount(literal->value().asNumeric());
}

// Negative widths, such as SUBSTR starting past the end of its field, become 0, and sums are
// capped at the text length limit.
int clampWidth(long width) { return static_cast<int>(std::clamp<long>(width, 0, kMaxTextLength)); }

// Readers that evaluate operand i as text, as a number, or as a whole count through toCount.
std::string text(const FunctionNode& call, std::size_t i, const RecordContext& record)
{
    return call.operand(i).evalCharacter(record);
}
double number(const FunctionNode& call, std::size_t i, const RecordContext& record)
{
    return call.operand(i).evalNumeric(record);
}
long count(const FunctionNode& call, std::size_t i, const RecordContext& record)
{
    return toCount(call.operand(i).evalNumeric(record));
}

// find_last_not_of gives npos for empty or all-blank text, and npos + 1 wraps to 0, so the text
// empties. "ab  " keeps 2 bytes.
std::string trimRight(std::string s)
{
    s.resize(s.find_last_not_of(' ') + 1);
    return s;
}
std::string trimLeft(std::string s)
{
    // On all-blank text find_first_not_of gives npos; min caps it at the size, so everything is
    // erased.
    s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
    return s;
}

// A count of zero or less, or an empty unit, gives empty text. The total length is checked against
// the limit before anything is reserved: repeat("ab", 3) checks 6 and gives "ababab".
std::string repeat(std::string_view unit, long times, std::size_t position)
{
    if (times <= 0 || unit.empty()) return {};
    checkTextLength(unit.size() * static_cast<std::size_t>(times), position);
    std::string result;
    result.reserve(unit.size() * static_cast<std::size_t>(times));
    for (long i = 0; i < times; ++i) result.append(unit);
    return result;
}

// ---- shapes ---------------------------------------------------------------------------------

Shape sameText(const Args& args, std::size_t) { return {ValueType::vtCharacter, args[0]->width()}; }
// Fixed shapes: numeric, logical and date results carry no width, DTOS and DTOC 8 characters, CHR
// 1.
Shape numeric(const Args&, std::size_t) { return {ValueType::vtNumeric}; }
Shape logical(const Args&, std::size_t) { return {ValueType::vtLogical}; }
Shape date(const Args&, std::size_t) { return {ValueType::vtDate}; }
Shape eightChars(const Args&, std::size_t) { return {ValueType::vtCharacter, 8}; }
Shape oneChar(const Args&, std::size_t) { return {ValueType::vtCharacter, 1}; }

// STR(x) gets width 10 and STR(x, 6, 2) gets 6. A length that is not a literal gets 255, the most
// it can produce. A literal length outside 1 to 255 is a parse error.
Shape strShape(const Args& args, std::size_t position)
{
    if (args.size() < 2) return {ValueType::vtCharacter, kDefaultStrLength};
    const auto length = constantCount(args, 1);
    if (!length) return {ValueType::vtCharacter, kMaxStrLength};
    if (*length < 1 || *length > kMaxStrLength)
        throw ExpressionError("STR() length must be from 1 to " + std::to_string(kMaxStrLength), position);
    return {ValueType::vtCharacter, static_cast<int>(*length)};
}

// The source width less the skipped bytes, then capped by a literal length. A start below 1 counts
// as 1. For a 20-wide field, SUBSTR(NAME, 5, 10) gives 20 - 4 = 16, capped to 10; SUBSTR(NAME, 30)
// gives -9, clamped to 0.
Shape substrShape(const Args& args, std::size_t)
{
    long width = args[0]->width();
    if (const auto start = constantCount(args, 1)) width -= std::max(*start, 1L) - 1;
    if (const auto length = constantCount(args, 2)) width = std::min(width, *length);
    return {ValueType::vtCharacter, clampWidth(width)};
}

// LEFT and RIGHT never return more than their source, so a literal length is capped at the source
// width, and a length that is not a literal gets the full source width.
Shape leftRightShape(const Args& args, std::size_t)
{
    const auto length = constantCount(args, 1);
    return {ValueType::vtCharacter, length ? clampWidth(std::min<long>(*length, args[0]->width())) : args[0]->width()};
}

// A literal count fixes the width (a negative count gives 0); otherwise the width is
// kUnknownTextWidth.
Shape spaceShape(const Args& args, std::size_t)
{
    const auto length = constantCount(args, 0);
    return {ValueType::vtCharacter, length ? clampWidth(*length) : kUnknownTextWidth};
}

// The repetition count times the source width, capped at the text limit: REPLICATE("ab", 3) has
// width 6, and a count of zero or less gives 0.
Shape replicateShape(const Args& args, std::size_t)
{
    const auto times = constantCount(args, 1);
    if (!times) return {ValueType::vtCharacter, kUnknownTextWidth};
    return {ValueType::vtCharacter, clampWidth(*times <= 0 ? 0 : std::min<long>(*times * args[0]->width(), kMaxTextLength))};
}

// Both branches must have one type, so the call has a single type at parse time. The larger width
// lets a key hold either branch; for non-character types both widths are 0.
Shape iifShape(const Args& args, std::size_t position)
{
    if (args[1]->type() != args[2]->type())
        throw ExpressionError("IIF() needs both results of one type, not " + std::string(valueTypeName(args[1]->type())) +
                                  " and " + std::string(valueTypeName(args[2]->type())),
                              position);
    return {args[1]->type(), std::max(args[1]->width(), args[2]->width())};
}

// ---- evaluations ----------------------------------------------------------------------------

Value evalUpper(const FunctionNode& call, const RecordContext& record)
{
    // Each byte is mapped through the rules' upper table, indexed as unsigned char so that bytes
    // above 127 do not index negatively. The length is unchanged, which keeps sameText's width
    // right.
    std::string s = text(call, 0, record);
    for (char& c : s) c = static_cast<char>(call.rules().upper[static_cast<unsigned char>(c)]);
    return Value::character(std::move(s));
}

Value evalLower(const FunctionNode& call, const RecordContext& record)
{
    // The same per-byte mapping through the rules' lower table.
    std::string s = text(call, 0, record);
    for (char& c : s) c = static_cast<char>(call.rules().lower[static_cast<unsigned char>(c)]);
    return Value::character(std::move(s));
}

// TRIM and RTRIM both use this evaluation.
Value evalTrim(const FunctionNode& call, const RecordContext& record)
{
    return Value::character(trimRight(text(call, 0, record)));
}
Value evalLtrim(const FunctionNode& call, const RecordContext& record)
{
    return Value::character(trimLeft(text(call, 0, record)));
}
// Trims the right side first, then the left; an all-blank value becomes empty.
Value evalAlltrim(const FunctionNode& call, const RecordContext& record)
{
    return Value::character(trimLeft(trimRight(text(call, 0, record))));
}

// A length that is not a literal was not checked at parse time, so it is checked here on each
// record. Decimals default to 0 and are clamped to 0..length before formatNumber.
Value evalStr(const FunctionNode& call, const RecordContext& record)
{
    const double value = number(call, 0, record);
    long length = kDefaultStrLength;
    if (call.operandCount() > 1) {
        length = count(call, 1, record);
        if (length < 1 || length > kMaxStrLength)
            throw ExpressionError("STR() length must be from 1 to " + std::to_string(kMaxStrLength), call.position());
    }
    const long decimals = call.operandCount() > 2 ? std::clamp(count(call, 2, record), 0L, length) : 0;
    return Value::character(formatNumber(value, static_cast<int>(length), static_cast<int>(decimals)));
}

// Reads whatever number the text begins with, through parseLeadingNumber.
Value evalVal(const FunctionNode& call, const RecordContext& record)
{
    return Value::numeric(parseLeadingNumber(text(call, 0, record)));
}

// DTOS, DTOC and CTOD convert through the julian_date helpers.
Value evalDtos(const FunctionNode& call, const RecordContext& record)
{
    return Value::character(dateToDtos(call.operand(0).evalDate(record)));
}
Value evalDtoc(const FunctionNode& call, const RecordContext& record)
{
    return Value::character(dateToDtoc(call.operand(0).evalDate(record)));
}
Value evalCtod(const FunctionNode& call, const RecordContext& record)
{
    return Value::date(dateFromCtod(text(call, 0, record)));
}

// The start is 1-based, and values below 1 count as 1. A start past the end gives empty text, and
// the optional length is cut to what remains. SUBSTR("Smith", 2, 3) gives start 1 and length
// min(4, 3) = 3, so "mit".
Value evalSubstr(const FunctionNode& call, const RecordContext& record)
{
    const std::string s = text(call, 0, record);
    const long start = std::max(count(call, 1, record), 1L) - 1;
    if (start >= static_cast<long>(s.size())) return Value::character({});
    long length = static_cast<long>(s.size()) - start;
    if (call.operandCount() > 2) length = std::min(length, count(call, 2, record));
    if (length <= 0) return Value::character({});
    return Value::character(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
}

// LEFT("Smith", 2) gives "Sm"; a length at or beyond the size returns the whole text, and a length
// of 0 or less returns empty text.
Value evalLeft(const FunctionNode& call, const RecordContext& record)
{
    std::string s = text(call, 0, record);
    const long length = count(call, 1, record);
    if (length <= 0) return Value::character({});
    if (length < static_cast<long>(s.size())) s.resize(static_cast<std::size_t>(length));
    return Value::character(std::move(s));
}

// Erases the front so that only the last length bytes stay: RIGHT("Smith", 3) erases 2 bytes and
// gives "ith".
Value evalRight(const FunctionNode& call, const RecordContext& record)
{
    std::string s = text(call, 0, record);
    const long length = count(call, 1, record);
    if (length <= 0) return Value::character({});
    if (length < static_cast<long>(s.size())) s.erase(0, s.size() - static_cast<std::size_t>(length));
    return Value::character(std::move(s));
}

// Only the chosen branch is evaluated, so an error that only the other branch would raise, such as
// CHR(300), does not occur for this record.
Value evalIif(const FunctionNode& call, const RecordContext& record)
{
    return call.operand(call.operand(0).evalLogical(record) ? 1 : 2).evaluate(record);
}

// DELETED and RECNO read the record context, which is why their table rows are not pure.
Value evalDeleted(const FunctionNode&, const RecordContext& record) { return Value::logical(record.isDeleted()); }
Value evalRecno(const FunctionNode&, const RecordContext& record)
{
    return Value::numeric(static_cast<double>(record.recordNumber()));
}

// Counts the bytes of the evaluated text through viewCharacter. The local scratch string may back
// the returned view, so it must live until the size is taken.
Value evalLen(const FunctionNode& call, const RecordContext& record)
{
    std::string scratch;
    return Value::numeric(static_cast<double>(call.operand(0).viewCharacter(record, scratch).size()));
}

// SPACE and REPLICATE go through repeat, so an overlong result raises ExpressionError at the
// call's position.
Value evalSpace(const FunctionNode& call, const RecordContext& record)
{
    return Value::character(repeat(" ", count(call, 0, record), call.position()));
}

Value evalReplicate(const FunctionNode& call, const RecordContext& record)
{
    return Value::character(repeat(text(call, 0, record), count(call, 1, record), call.position()));
}

// AT compares exactly whatever the expression options say: no partial matching and no case
// folding, only the rules' byte handling. The 0-based offset find returns becomes 1-based, and
// npos becomes 0.
Value evalAt(const FunctionNode& call, const RecordContext& record)
{
    const TextComparison exact{&call.rules(), false, false};
    const std::size_t at = exact.find(text(call, 0, record), text(call, 1, record));
    return Value::numeric(at == std::string_view::npos ? 0.0 : static_cast<double>(at + 1));
}

// INT truncates toward zero (INT(-2.7) is -2), and ROUND passes its second argument, as a whole
// count, to roundNumber as the number of digits.
Value evalAbs(const FunctionNode& call, const RecordContext& record) { return Value::numeric(std::fabs(number(call, 0, record))); }
Value evalInt(const FunctionNode& call, const RecordContext& record) { return Value::numeric(std::trunc(number(call, 0, record))); }
Value evalRound(const FunctionNode& call, const RecordContext& record)
{
    return Value::numeric(roundNumber(number(call, 0, record), static_cast<int>(count(call, 1, record))));
}

// YEAR, MONTH and DAY of the blank date are 0.
template <int CivilDate::*Part>
Value evalDatePart(const FunctionNode& call, const RecordContext& record)
{
    // A day that isValidJulianDay rejects, the blank date included, gives 0 instead of going to
    // civilFromJulianDay; the template parameter picks the year, month or day member.
    const JulianDay day = call.operand(0).evalDate(record);
    if (!isValidJulianDay(day)) return Value::numeric(0);
    return Value::numeric(civilFromJulianDay(day).*Part);
}

// DATE reads the context's today(), so it is not pure and never constant.
Value evalDate(const FunctionNode&, const RecordContext& record) { return Value::date(record.today()); }

// The code is truncated first, so CHR(65.9) gives byte 65; a code outside 0 to 255 raises at
// evaluation with the call's position.
Value evalChr(const FunctionNode& call, const RecordContext& record)
{
    const long code = count(call, 0, record);
    if (code < 0 || code > 255) throw ExpressionError("CHR() needs a code from 0 to 255", call.position());
    return Value::character(std::string(1, static_cast<char>(code)));
}

// The first byte as unsigned 0 to 255; empty text gives 0.
Value evalAsc(const FunctionNode& call, const RecordContext& record)
{
    const std::string s = text(call, 0, record);
    return Value::numeric(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

// Text counts as empty when it holds only blanks, tabs, CR or LF; a number when it is 0; a date
// when it is the blank date; a logical when it is false.
Value evalEmpty(const FunctionNode& call, const RecordContext& record)
{
    const Node& arg = call.operand(0);
    switch (arg.type()) {
    case ValueType::vtCharacter: {
        std::string scratch;
        return Value::logical(arg.viewCharacter(record, scratch).find_first_not_of(" \t\r\n") == std::string_view::npos);
    }
    case ValueType::vtNumeric: return Value::logical(arg.evalNumeric(record) == 0);
    case ValueType::vtDate: return Value::logical(arg.evalDate(record) == kBlankDate);
    case ValueType::vtLogical: return Value::logical(!arg.evalLogical(record));
    }
    return Value::logical(false);
}

}  // namespace

// One row of the function table. shape runs once at parse time and eval on each record; args holds
// the kinds of up to three arguments, with akNone past maxArgs.
struct FunctionSpec {
    std::string_view name;
    int minArgs;
    int maxArgs;
    std::array<ArgKind, 3> args;
    bool pure;  // the same arguments give the same value on every record and day
    ShapeFn shape;
    EvalFn eval;
};

namespace {

using A = ArgKind;
// Short names that keep the table rows readable.
constexpr A C = A::akCharacter, N = A::akNumeric, D = A::akDate, L = A::akLogical, X = A::akAny, _ = A::akNone;

// 31 rows. findFunction tries exact names first, so row order only decides which two names an
// ambiguity message quotes. TRIM and RTRIM share one evaluation.
const std::array<FunctionSpec, 31> kFunctions = {{
    {"UPPER", 1, 1, {C, _, _}, true, sameText, evalUpper},
    {"LOWER", 1, 1, {C, _, _}, true, sameText, evalLower},
    {"TRIM", 1, 1, {C, _, _}, true, sameText, evalTrim},
    {"RTRIM", 1, 1, {C, _, _}, true, sameText, evalTrim},
    {"LTRIM", 1, 1, {C, _, _}, true, sameText, evalLtrim},
    {"ALLTRIM", 1, 1, {C, _, _}, true, sameText, evalAlltrim},
    {"STR", 1, 3, {N, N, N}, true, strShape, evalStr},
    {"VAL", 1, 1, {C, _, _}, true, numeric, evalVal},
    {"DTOS", 1, 1, {D, _, _}, true, eightChars, evalDtos},
    {"DTOC", 1, 1, {D, _, _}, true, eightChars, evalDtoc},
    {"CTOD", 1, 1, {C, _, _}, true, date, evalCtod},
    {"SUBSTR", 2, 3, {C, N, N}, true, substrShape, evalSubstr},
    {"LEFT", 2, 2, {C, N, _}, true, leftRightShape, evalLeft},
    {"RIGHT", 2, 2, {C, N, _}, true, leftRightShape, evalRight},
    {"IIF", 3, 3, {L, X, X}, true, iifShape, evalIif},
    {"DELETED", 0, 0, {_, _, _}, false, logical, evalDeleted},
    {"RECNO", 0, 0, {_, _, _}, false, numeric, evalRecno},
    {"LEN", 1, 1, {C, _, _}, true, numeric, evalLen},
    {"SPACE", 1, 1, {N, _, _}, true, spaceShape, evalSpace},
    {"REPLICATE", 2, 2, {C, N, _}, true, replicateShape, evalReplicate},
    {"AT", 2, 2, {C, C, _}, true, numeric, evalAt},
    {"ABS", 1, 1, {N, _, _}, true, numeric, evalAbs},
    {"INT", 1, 1, {N, _, _}, true, numeric, evalInt},
    {"ROUND", 2, 2, {N, N, _}, true, numeric, evalRound},
    {"YEAR", 1, 1, {D, _, _}, true, numeric, evalDatePart<&CivilDate::year>},
    {"MONTH", 1, 1, {D, _, _}, true, numeric, evalDatePart<&CivilDate::month>},
    {"DAY", 1, 1, {D, _, _}, true, numeric, evalDatePart<&CivilDate::day>},
    {"DATE", 0, 0, {_, _, _}, false, date, evalDate},
    {"CHR", 1, 1, {N, _, _}, true, oneChar, evalChr},
    {"ASC", 1, 1, {C, _, _}, true, numeric, evalAsc},
    {"EMPTY", 1, 1, {X, _, _}, true, logical, evalEmpty},
}};

// akNone never matches, and akAny matches every type.
bool matches(ArgKind kind, ValueType type)
{
    switch (kind) {
    case A::akCharacter: return type == ValueType::vtCharacter;
    case A::akNumeric: return type == ValueType::vtNumeric;
    case A::akDate: return type == ValueType::vtDate;
    case A::akLogical: return type == ValueType::vtLogical;
    case A::akAny: return true;
    case A::akNone: return false;
    }
    return false;
}

// akAny and akNone both print as "any".
std::string_view kindName(ArgKind kind)
{
    switch (kind) {
    case A::akCharacter: return "character";
    case A::akNumeric: return "numeric";
    case A::akDate: return "date";
    case A::akLogical: return "logical";
    default: return "any";
    }
}

// Indexes 0 to 2 give "first" to "third"; higher indexes give "extra".
std::string ordinal(std::size_t i)
{
    static constexpr std::string_view kOrdinals[] = {"first", "second", "third"};
    return std::string(i < 3 ? kOrdinals[i] : "extra");
}

}  // namespace

// Names are upper-cased in ASCII and looked up exactly first. A name of fewer than four letters
// that is not exact gives nothing ("Sub"). Otherwise it must be a proper prefix of exactly one
// name: "subs" finds SUBSTR, and a second prefix match raises.
const FunctionSpec* findFunction(std::string_view name, std::size_t position)
{
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const FunctionSpec& f : kFunctions)
        if (f.name == upper) return &f;
    if (upper.size() < 4) return nullptr;
    const FunctionSpec* found = nullptr;
    for (const FunctionSpec& f : kFunctions) {
        if (f.name.size() <= upper.size() || f.name.substr(0, upper.size()) != upper) continue;
        if (found)
            throw ExpressionError("ambiguous function name " + std::string(name) + " (" + std::string(found->name) +
                                      " or " + std::string(f.name) + ")",
                                  position);
        found = &f;
    }
    return found;
}

// The argument count is checked first and then each argument's type, reported at that argument's
// own position. The shape runs last and may still raise, as for a literal STR length. Messages
// read like "LEFT() takes 2 arguments, not 1" or "DELETED() takes no arguments, not 1".
NodePtr makeFunctionCall(const FunctionSpec& callee, std::vector<NodePtr> args, std::size_t position,
                         const CharacterRules& rules)
{
    const auto given = static_cast<int>(args.size());
    if (given < callee.minArgs || given > callee.maxArgs) {
        std::string wanted = callee.maxArgs == 0 ? "no" : std::to_string(callee.minArgs);
        if (callee.maxArgs != callee.minArgs) wanted += " to " + std::to_string(callee.maxArgs);
        throw ExpressionError(std::string(callee.name) + "() takes " + wanted + " argument" +
                                  (callee.maxArgs == 1 ? "" : "s") + ", not " + std::to_string(given),
                              position);
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!matches(callee.args[i], args[i]->type()))
            throw ExpressionError(std::string(callee.name) + "() needs a " + std::string(kindName(callee.args[i])) + " " +
                                      ordinal(i) + " argument, not " + std::string(valueTypeName(args[i]->type())),
                                  args[i]->position());
    }
    const Shape shape = callee.shape(args, position);
    return std::make_unique<FunctionNode>(callee, shape.type, shape.width, position, std::move(args), rules);
}

// Keeps references to the table row and to the rules rather than copies, so the rules object must
// outlive the node.
FunctionNode::FunctionNode(const FunctionSpec& callee, ValueType type, int width, std::size_t position,
                           std::vector<NodePtr> args, const CharacterRules& rules)
    : OperatorNode(type, width, position, std::move(args)), m_spec(callee), m_rules(rules)
{
}

// DELETED, RECNO and DATE are never constant because they are not pure; for the others
// OperatorNode's own test also has to hold.
bool FunctionNode::isConstant() const { return m_spec.pure && OperatorNode::isConstant(); }

// Each typed reader runs the function's evaluation and unwraps the Value; the parser has fixed the
// node's type, which decides which reader applies.
std::string FunctionNode::evalCharacter(const RecordContext& record) const
{
    return m_spec.eval(*this, record).asCharacter();
}
double FunctionNode::evalNumeric(const RecordContext& record) const { return m_spec.eval(*this, record).asNumeric(); }
JulianDay FunctionNode::evalDate(const RecordContext& record) const { return m_spec.eval(*this, record).asDate(); }
bool FunctionNode::evalLogical(const RecordContext& record) const { return m_spec.eval(*this, record).asLogical(); }

}  // namespace dbf::index
