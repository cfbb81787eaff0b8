// Evaluation of the operator nodes.
#include "dbf/index/expression_node.h"

#include "dbf/index/expression_error.h"
#include "dbf/index/julian_date.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <stdexcept>

namespace dbf::index {

// Called with the combined length before a join and with each string literal's length, so 65535
// bytes passes and 65536 raises the error at the given position.
void checkTextLength(std::size_t length, std::size_t position)
{
    if (length > static_cast<std::size_t>(kMaxTextLength))
        throw ExpressionError("text longer than " + std::to_string(kMaxTextLength) + " bytes", position);
}

// The sum is taken in long so two int widths cannot overflow before the clamp: 40000 + 40000 gives
// 65535, not 80000.
int addWidths(long a, long b) { return static_cast<int>(std::min<long>(a + b, kMaxTextLength)); }

Node::Node(ValueType type, int width, std::size_t position) : m_type(type), m_width(width), m_position(position) {}

namespace {
// A logic_error rather than an ExpressionError, because the parser type-checks every node as it
// builds it; a call of the wrong reader is a program fault, not a fault in the user's expression.
[[noreturn]] void wrongReader(ValueType actual, const char* wanted)
{
    throw std::logic_error(std::string("expression node of type ") + std::string(valueTypeName(actual)) +
                           " read as " + wanted);
}
}  // namespace

// Each base reader throws; a subclass overrides the reader of its own type (LiteralNode overrides
// all four, DateArithmeticNode both date and numeric).
std::string Node::evalCharacter(const RecordContext&) const { wrongReader(m_type, "character"); }
double Node::evalNumeric(const RecordContext&) const { wrongReader(m_type, "numeric"); }
JulianDay Node::evalDate(const RecordContext&) const { wrongReader(m_type, "date"); }
bool Node::evalLogical(const RecordContext&) const { wrongReader(m_type, "logical"); }

// The computed text is stored in the caller's scratch and a view of it is returned, so the view is
// valid only while scratch is alive and unchanged.
std::string_view Node::viewCharacter(const RecordContext& record, std::string& scratch) const
{
    scratch = evalCharacter(record);
    return scratch;
}

// Dispatches on the node's own type to the one reader that type implements. The parser uses this
// to fold constant nodes into literals.
Value Node::evaluate(const RecordContext& record) const
{
    switch (m_type) {
    case ValueType::vtCharacter: return Value::character(evalCharacter(record));
    case ValueType::vtNumeric: return Value::numeric(evalNumeric(record));
    case ValueType::vtDate: return Value::date(evalDate(record));
    case ValueType::vtLogical: return Value::logical(evalLogical(record));
    }
    // Reached only when m_type holds a value outside the four enumerators.
    throw std::logic_error("expression node without a type");
}

LiteralNode::LiteralNode(Value value, int width, std::size_t position)
    : Node(value.type(), width, position), m_value(std::move(value))
{
}

// Only a character field keeps the schema width as its key width; other field types get width 0,
// like every non-text node.
FieldNode::FieldNode(const FieldRef& field, std::size_t position)
    : Node(field.type, field.type == ValueType::vtCharacter ? field.width : 0, position), m_handle(field.handle)
{
}

std::string FieldNode::evalCharacter(const RecordContext& record) const
{
    // Copies the record's view into an owned string, for callers such as ConcatNode that grow the
    // result in place.
    return std::string(record.characterField(m_handle));
}

// Returns the record's view directly and leaves scratch untouched, so comparing or joining a field
// makes no copy.
std::string_view FieldNode::viewCharacter(const RecordContext& record, std::string&) const
{
    return record.characterField(m_handle);
}

double FieldNode::evalNumeric(const RecordContext& record) const { return record.numericField(m_handle); }
JulianDay FieldNode::evalDate(const RecordContext& record) const { return record.dateField(m_handle); }
bool FieldNode::evalLogical(const RecordContext& record) const { return record.logicalField(m_handle); }

OperatorNode::OperatorNode(ValueType type, int width, std::size_t position, std::vector<NodePtr> operands)
    : Node(type, width, position), m_operands(std::move(operands))
{
    // Depth is one more than the deepest operand: operands of depth 1 and 3 give 4. The parser
    // checks this against kMaxTreeDepth.
    int deepest = 0;
    for (const NodePtr& op : m_operands) deepest = std::max(deepest, op->depth());
    setDepth(deepest + 1);
}

bool OperatorNode::isConstant() const
{
    // One record-dependent operand anywhere below, such as a field, makes the whole subtree
    // non-constant.
    return std::all_of(m_operands.begin(), m_operands.end(), [](const NodePtr& op) { return op->isConstant(); });
}

namespace {
// A null b is left out, so unary nodes get one operand and binary nodes two; operand(1) is read
// only by binary nodes.
std::vector<NodePtr> operands(NodePtr a, NodePtr b = nullptr)
{
    std::vector<NodePtr> list;
    list.push_back(std::move(a));
    if (b) list.push_back(std::move(b));
    return list;
}
}  // namespace

NumericNode::NumericNode(ArithmeticOp op, NodePtr left, NodePtr right, std::size_t position)
    : OperatorNode(ValueType::vtNumeric, 0, position, operands(std::move(left), std::move(right))), m_op(op)
{
}

double NumericNode::evalNumeric(const RecordContext& record) const
{
    const double a = operand(0).evalNumeric(record);
    const double b = operand(1).evalNumeric(record);
    switch (m_op) {
    case ArithmeticOp::aoAdd: return a + b;
    case ArithmeticOp::aoSubtract: return a - b;
    case ArithmeticOp::aoMultiply: return a * b;
    case ArithmeticOp::aoDivide: return a / b;
    case ArithmeticOp::aoPower: return std::pow(a, b);
    case ArithmeticOp::aoModulo: {
        // The remainder takes the divisor's sign: -5 % 3 is 1.
        double r = std::fmod(a, b);
        // A zero remainder is left alone, so -6 % 3 stays 0 instead of becoming 3; 5 % -3 has fmod
        // 2, whose sign differs from -3, so it becomes -1.
        if (r != 0 && (r < 0) != (b < 0)) r += b;
        return r;
    }
    }
    // Reached only for an m_op outside the enumerators.
    return 0;
}

NegateNode::NegateNode(NodePtr operand, std::size_t position)
    : OperatorNode(ValueType::vtNumeric, 0, position, operands(std::move(operand)))
{
}

double NegateNode::evalNumeric(const RecordContext& record) const { return -operand(0).evalNumeric(record); }

// Type and width come from the operands once they are stored: reading them in the base's
// argument list, beside the moves, would depend on the order the compiler evaluates arguments.
ConcatNode::ConcatNode(bool moveBlanks, NodePtr left, NodePtr right, std::size_t position)
    : OperatorNode(ValueType::vtCharacter, 0, position, operands(std::move(left), std::move(right))),
      m_moveBlanks(moveBlanks)
{
    // Widths 10 and 20 give 30; the sum is held at kMaxTextLength.
    setShape(ValueType::vtCharacter, addWidths(operand(0).width(), operand(1).width()));
}

std::string ConcatNode::evalCharacter(const RecordContext& record) const
{
    // The left side is copied because it is extended in place; the right only needs a view, so a
    // field or literal there is not copied.
    std::string text = operand(0).evalCharacter(record);
    std::string scratch;
    const std::string_view right = operand(1).viewCharacter(record, scratch);
    // The limit is checked on the combined length before anything is appended, so an over-long
    // result raises the error instead of being built.
    checkTextLength(text.size() + right.size(), position());
    if (!m_moveBlanks) return text.append(right);
    const std::size_t kept = text.find_last_not_of(' ') + 1;  // npos + 1 == 0 for all blanks
    // Example: "AB  " - "CD" keeps "AB", appends "CD", then the 2 blanks, giving "ABCD  ". A left
    // side of all blanks keeps nothing, so all its blanks go after the right side.
    const std::size_t blanks = text.size() - kept;
    text.resize(kept);
    text.append(right);
    text.append(blanks, ' ');
    return text;
}

DateArithmeticNode::DateArithmeticNode(ArithmeticOp op, NodePtr left, NodePtr right, std::size_t position)
    : OperatorNode(ValueType::vtDate, 0, position, operands(std::move(left), std::move(right))), m_op(op)
{
    // Only date - date yields a number of days, so the node becomes numeric. Because evaluate
    // dispatches on type, evalNumeric is used for that case and evalDate for all others.
    if (op == ArithmeticOp::aoSubtract && operand(1).type() == ValueType::vtDate) setShape(ValueType::vtNumeric, 0);
}

JulianDay DateArithmeticNode::evalDate(const RecordContext& record) const
{
    // The date is on the left except in days + date.
    const bool dateFirst = operand(0).type() == ValueType::vtDate;
    const JulianDay date = operand(dateFirst ? 0 : 1).evalDate(record);
    double days = operand(dateFirst ? 1 : 0).evalNumeric(record);
    // A blank date returns blank before the sign or range is applied, so a blank date + 5 is still
    // blank.
    if (date == kBlankDate) return kBlankDate;
    if (m_op == ArithmeticOp::aoSubtract) days = -days;
    // Negation comes before trunc, so days are cut toward zero either way: + 1.9 adds 1 and - 1.9
    // subtracts 1.
    const double result = static_cast<double>(date) + std::trunc(days);
    // The range test is negated so that a NaN day count (for example from 0/0) also fails and
    // raises the error instead of being cast.
    if (!(result >= kFirstJulianDay && result <= kLastJulianDay))
        throw ExpressionError("date out of range (years 1 to 9999)", position());
    return static_cast<JulianDay>(result);
}

double DateArithmeticNode::evalNumeric(const RecordContext& record) const
{
    const JulianDay a = operand(0).evalDate(record);
    const JulianDay b = operand(1).evalDate(record);
    // Reached only for date - date, the one case the constructor gives a numeric type.
    if (a == kBlankDate || b == kBlankDate) return 0;
    return static_cast<double>(a) - static_cast<double>(b);
}

CompareNode::CompareNode(CompareOp op, const TextComparison& text, NodePtr left, NodePtr right, std::size_t position)
    : OperatorNode(ValueType::vtLogical, 0, position, operands(std::move(left), std::move(right))),
      m_op(op),
      m_text(text)
{
}

namespace {
// For a NaN the ordering is unordered, so every test except != is false.
bool holds(CompareOp op, std::partial_ordering order)
{
    switch (op) {
    case CompareOp::coEqual:
    case CompareOp::coIdentical: return order == 0;
    case CompareOp::coNotEqual: return order != 0;  // also true for a NaN
    case CompareOp::coLess: return order < 0;
    case CompareOp::coLessEqual: return order <= 0;
    case CompareOp::coGreater: return order > 0;
    case CompareOp::coGreaterEqual: return order >= 0;
    // '$' is answered in compareText before holds is called, and the parser accepts '$' only
    // between character operands, so a built tree does not take this arm.
    case CompareOp::coContains: return false;
    }
    return false;
}
}  // namespace

bool CompareNode::compareText(const RecordContext& record) const
{
    std::string leftScratch;
    std::string rightScratch;
    // Both sides are viewed, so fields and literals are compared without copies. == and $ use
    // their own TextComparison tests; the rest map the sign of compare's result to an ordering.
    const std::string_view left = operand(0).viewCharacter(record, leftScratch);
    const std::string_view right = operand(1).viewCharacter(record, rightScratch);
    if (m_op == CompareOp::coIdentical) return m_text.identical(left, right);
    if (m_op == CompareOp::coContains) return m_text.contains(left, right);
    return holds(m_op, m_text.compare(left, right) <=> 0);
}

bool CompareNode::evalLogical(const RecordContext& record) const
{
    // The parser requires both sides to have the same type, so dispatching on the left operand's
    // type covers both sides. For logicals, false orders before true, so .F. < .T. holds.
    switch (operand(0).type()) {
    case ValueType::vtCharacter: return compareText(record);
    case ValueType::vtNumeric: return holds(m_op, operand(0).evalNumeric(record) <=> operand(1).evalNumeric(record));
    case ValueType::vtDate: return holds(m_op, operand(0).evalDate(record) <=> operand(1).evalDate(record));
    case ValueType::vtLogical: return holds(m_op, operand(0).evalLogical(record) <=> operand(1).evalLogical(record));
    }
    return false;
}

LogicalNode::LogicalNode(bool isAnd, NodePtr left, NodePtr right, std::size_t position)
    : OperatorNode(ValueType::vtLogical, 0, position, operands(std::move(left), std::move(right))), m_isAnd(isAnd)
{
}

bool LogicalNode::evalLogical(const RecordContext& record) const
{
    const bool left = operand(0).evalLogical(record);
    // With m_isAnd true, a false left side returns false; with it false (.OR.), a true left side
    // returns true. In every other case the right side decides.
    if (left != m_isAnd) return left;
    return operand(1).evalLogical(record);
}

NotNode::NotNode(NodePtr operand, std::size_t position)
    : OperatorNode(ValueType::vtLogical, 0, position, operands(std::move(operand)))
{
}

bool NotNode::evalLogical(const RecordContext& record) const { return !operand(0).evalLogical(record); }

}  // namespace dbf::index
