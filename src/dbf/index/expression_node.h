// The syntax tree a parsed expression evaluates: every node knows its value type and, for text,
// its width (the length its result is padded to as an index key) when it is built, so a tree
// that parsed cannot meet a type mismatch while it evaluates. Internal to the expression service.
#pragma once

#include "dbf/index/character_rules.h"
#include "dbf/index/expression_value.h"
#include "dbf/index/record_context.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbf::index {

// The longest text an expression may compute, and the width given to text whose length depends
// on the record (SPACE(n) for a field n): the longest character field.
inline constexpr int kMaxTextLength = 65535;
inline constexpr int kUnknownTextWidth = 254;

// Raises ExpressionError when a computed text would be longer than kMaxTextLength.
void checkTextLength(std::size_t length, std::size_t position);
// a + b for widths, held at kMaxTextLength.
int addWidths(long a, long b);

class Node {
public:
    Node(ValueType type, int width, std::size_t position);
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    ValueType type() const { return m_type; }
    int width() const { return m_width; }
    std::size_t position() const { return m_position; }
    // Levels of the tree below and including this node.
    int depth() const { return m_depth; }
    // Whether the value is the same for every record and every day, so it can be computed once.
    virtual bool isConstant() const = 0;

    // Each node implements the reader of its own type only.
    virtual std::string evalCharacter(const RecordContext& record) const;
    virtual double evalNumeric(const RecordContext& record) const;
    virtual JulianDay evalDate(const RecordContext& record) const;
    virtual bool evalLogical(const RecordContext& record) const;
    // The text without a copy where the node holds it (fields, literals); otherwise computed
    // into scratch.
    virtual std::string_view viewCharacter(const RecordContext& record, std::string& scratch) const;

    Value evaluate(const RecordContext& record) const;

protected:
    void setDepth(int depth) { m_depth = depth; }
    void setShape(ValueType type, int width)
    {
        m_type = type;
        m_width = width;
    }

private:
    ValueType m_type;
    int m_width;
    std::size_t m_position;
    int m_depth = 1;
};

using NodePtr = std::unique_ptr<Node>;

class LiteralNode final : public Node {
public:
    LiteralNode(Value value, int width, std::size_t position);
    bool isConstant() const override { return true; }
    const Value& value() const { return m_value; }
    std::string evalCharacter(const RecordContext&) const override { return m_value.asCharacter(); }
    std::string_view viewCharacter(const RecordContext&, std::string&) const override { return m_value.asCharacter(); }
    double evalNumeric(const RecordContext&) const override { return m_value.asNumeric(); }
    JulianDay evalDate(const RecordContext&) const override { return m_value.asDate(); }
    bool evalLogical(const RecordContext&) const override { return m_value.asLogical(); }

private:
    Value m_value;
};

class FieldNode final : public Node {
public:
    FieldNode(const FieldRef& field, std::size_t position);
    bool isConstant() const override { return false; }
    std::string evalCharacter(const RecordContext& record) const override;
    std::string_view viewCharacter(const RecordContext& record, std::string&) const override;
    double evalNumeric(const RecordContext& record) const override;
    JulianDay evalDate(const RecordContext& record) const override;
    bool evalLogical(const RecordContext& record) const override;

private:
    int m_handle;
};

// Nodes whose value depends only on their operands.
class OperatorNode : public Node {
public:
    OperatorNode(ValueType type, int width, std::size_t position, std::vector<NodePtr> operands);
    bool isConstant() const override;

    const Node& operand(std::size_t i) const { return *m_operands[i]; }
    std::size_t operandCount() const { return m_operands.size(); }

private:
    std::vector<NodePtr> m_operands;
};

enum class ArithmeticOp { aoAdd, aoSubtract, aoMultiply, aoDivide, aoPower, aoModulo };

// Numbers: + - * / ^ %, in double arithmetic (a division by zero gives an infinity, which STR
// shows as asterisks).
class NumericNode final : public OperatorNode {
public:
    NumericNode(ArithmeticOp op, NodePtr left, NodePtr right, std::size_t position);
    double evalNumeric(const RecordContext& record) const override;

private:
    ArithmeticOp m_op;
};

class NegateNode final : public OperatorNode {
public:
    NegateNode(NodePtr operand, std::size_t position);
    double evalNumeric(const RecordContext& record) const override;
};

// Text + text joins; text - text joins with the left side's trailing blanks moved to the end.
class ConcatNode final : public OperatorNode {
public:
    ConcatNode(bool moveBlanks, NodePtr left, NodePtr right, std::size_t position);
    std::string evalCharacter(const RecordContext& record) const override;

private:
    bool m_moveBlanks;
};

// Date + days, days + date, date - days (a date) and date - date (days). A blank date stays
// blank, and a difference involving one is 0.
class DateArithmeticNode final : public OperatorNode {
public:
    DateArithmeticNode(ArithmeticOp op, NodePtr left, NodePtr right, std::size_t position);
    JulianDay evalDate(const RecordContext& record) const override;
    double evalNumeric(const RecordContext& record) const override;

private:
    ArithmeticOp m_op;
};

enum class CompareOp { coEqual, coIdentical, coNotEqual, coLess, coLessEqual, coGreater, coGreaterEqual, coContains };

class CompareNode final : public OperatorNode {
public:
    CompareNode(CompareOp op, const TextComparison& text, NodePtr left, NodePtr right, std::size_t position);
    bool evalLogical(const RecordContext& record) const override;

private:
    bool compareText(const RecordContext& record) const;
    CompareOp m_op;
    TextComparison m_text;
};

// .AND. and .OR., evaluating the right side only when the left does not decide.
class LogicalNode final : public OperatorNode {
public:
    LogicalNode(bool isAnd, NodePtr left, NodePtr right, std::size_t position);
    bool evalLogical(const RecordContext& record) const override;

private:
    bool m_isAnd;
};

class NotNode final : public OperatorNode {
public:
    NotNode(NodePtr operand, std::size_t position);
    bool evalLogical(const RecordContext& record) const override;
};

}  // namespace dbf::index
