// Grammar, loosest binding first:
//   or       := and { .OR. and }
//   and      := not { .AND. not }
//   not      := (.NOT. | !) not | relation
//   relation := sum { (= | == | <> | # | != | < | <= | > | >= | $) sum }
//   sum      := product { (+ | -) product }
//   product  := signed { (* | / | %) signed }
//   signed   := (+ | -) signed | power
//   power    := primary { (^ | **) exponent }      left to right: 2^3^2 is 64
//   exponent := (+ | -) exponent | primary
//   primary  := literal | field | name ( [or {, or}] ) | ( or )
// Each node is type-checked as it is built, and a node whose value cannot depend on the record is
// computed at once and replaced by its value.
#include "dbf/index/expression_parser.h"

#include "dbf/index/expression_error.h"
#include "dbf/index/expression_functions.h"
#include "dbf/index/expression_lexer.h"

#include <stdexcept>

namespace dbf::index {

namespace {

// Constant nodes read no record; reaching one of these would be a fault of the parser.
class NoRecord final : public RecordContext {
public:
    // today() throws as well, so a node that depends on the current day must report itself
    // non-constant to stay out of folding.
    std::string_view characterField(int) const override { fail(); }
    double numericField(int) const override { fail(); }
    JulianDay dateField(int) const override { fail(); }
    bool logicalField(int) const override { fail(); }
    std::uint32_t recordNumber() const override { fail(); }
    bool isDeleted() const override { fail(); }
    JulianDay today() const override { fail(); }

private:
    [[noreturn]] static void fail() { throw std::logic_error("a constant expression read the record"); }
};

std::string typeName(const NodePtr& node) { return std::string(valueTypeName(node->type())); }

// A string literal's spelling lacks its quotes, so it is shown in double quotes; any other token
// is shown in single quotes as written.
std::string describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::tkEnd: return "the end of the expression";
    case TokenKind::tkString: return "the string \"" + token.spelling + "\"";
    default: return "'" + token.spelling + "'";
    }
}

class Parser {
public:
    // The whole text is tokenized first, so lexer errors are raised from the constructor, before
    // any grammar rule runs.
    Parser(std::string_view text, const FieldSchema& schema, const TextComparison& comparison)
        : m_tokens(tokenizeExpression(text)), m_schema(schema), m_comparison(comparison)
    {
    }

    NodePtr parse()
    {
        // Checked here so an empty text gets its own message instead of "expected a value".
        if (peek().kind == TokenKind::tkEnd) throw ExpressionError("empty expression", peek().position);
        NodePtr root = parseOr();
        // Tokens left over after a complete parse, as in "A B" or "1)", are rejected at the first
        // leftover's position.
        if (peek().kind != TokenKind::tkEnd)
            throw ExpressionError("unexpected " + describe(peek()) + " after a complete expression", peek().position);
        return root;
    }

private:
    // Counts the recursion of the nesting rules.
    class NestingGuard {
    public:
        // The count goes up on entry and down in the destructor, so it also unwinds when an
        // ExpressionError propagates. Guards sit in parseOr, parseNot, parseSigned and
        // parseExponent, the rules that recurse into themselves or back through parentheses and
        // arguments, which bounds recursion for inputs such as many '(' or many signs.
        NestingGuard(Parser& parser) : m_parser(parser)
        {
            if (++m_parser.m_nesting > kMaxNesting)
                throw ExpressionError("expression nested too deeply (more than " + std::to_string(kMaxNesting) +
                                          " levels)",
                                      m_parser.peek().position);
        }
        ~NestingGuard() { --m_parser.m_nesting; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        Parser& m_parser;
    };

    // m_tokens ends with tkEnd and take never moves past that last token, so peek stays in range
    // however often the parser reads at the end; peekAfter clamps the same way.
    const Token& peek() const { return m_tokens[m_index]; }
    const Token& peekAfter() const { return m_tokens[std::min(m_index + 1, m_tokens.size() - 1)]; }
    const Token& take() { return m_tokens[m_index < m_tokens.size() - 1 ? m_index++ : m_index]; }
    bool at(TokenKind kind) const { return peek().kind == kind; }

    NodePtr finish(NodePtr node)
    {
        // A folded subtree becomes a depth-1 literal, so a long chain of constants such as
        // 1+2+3+... never reaches kMaxTreeDepth. Only subtrees that depend on the record grow
        // deep.
        if (node->depth() > kMaxTreeDepth)
            throw ExpressionError("expression too complex (more than " + std::to_string(kMaxTreeDepth) +
                                      " operations deep)",
                                  node->position());
        // A constant node such as 2 * 3 is evaluated once and replaced by a literal 6 that keeps
        // its width and position. A node that is already a literal is returned unchanged.
        if (!node->isConstant() || dynamic_cast<const LiteralNode*>(node.get())) return node;
        Value value = node->evaluate(NoRecord());
        return std::make_unique<LiteralNode>(std::move(value), node->width(), node->position());
    }

    NodePtr parseOr()
    {
        NestingGuard guard(*this);
        NodePtr left = parseAnd();
        while (at(TokenKind::tkOr)) {
            const Token op = take();
            // Operators chain to the left: a .OR. b .OR. c is built as (a .OR. b) .OR. c.
            left = makeLogical(false, op, std::move(left), parseAnd());
        }
        return left;
    }

    NodePtr parseAnd()
    {
        // parseAnd has no guard of its own because it always descends through parseNot, which has
        // one.
        NodePtr left = parseNot();
        while (at(TokenKind::tkAnd)) {
            const Token op = take();
            left = makeLogical(true, op, std::move(left), parseNot());
        }
        return left;
    }

    NodePtr makeLogical(bool isAnd, const Token& op, NodePtr left, NodePtr right)
    {
        // Both sides are parsed before this check, so a syntax error on the right is reported
        // before a type mismatch.
        if (left->type() != ValueType::vtLogical || right->type() != ValueType::vtLogical)
            throw ExpressionError("'" + op.spelling + "' needs logical operands, not " + typeName(left) + " and " +
                                      typeName(right),
                                  op.position);
        return finish(std::make_unique<LogicalNode>(isAnd, std::move(left), std::move(right), op.position));
    }

    NodePtr parseNot()
    {
        NestingGuard guard(*this);
        // The operand of .NOT. is a relation, so .NOT. a = b negates the comparison. Repeated
        // .NOT. recurses, and each level is counted by the guard.
        if (!at(TokenKind::tkNot)) return parseRelation();
        const Token op = take();
        NodePtr operand = parseNot();
        if (operand->type() != ValueType::vtLogical)
            throw ExpressionError("'" + op.spelling + "' needs a logical operand, not " + typeName(operand), op.position);
        return finish(std::make_unique<NotNode>(std::move(operand), op.position));
    }

    static std::optional<CompareOp> compareOp(TokenKind kind)
    {
        switch (kind) {
        case TokenKind::tkEqual: return CompareOp::coEqual;
        case TokenKind::tkIdentical: return CompareOp::coIdentical;
        case TokenKind::tkNotEqual: return CompareOp::coNotEqual;
        case TokenKind::tkLess: return CompareOp::coLess;
        case TokenKind::tkLessEqual: return CompareOp::coLessEqual;
        case TokenKind::tkGreater: return CompareOp::coGreater;
        case TokenKind::tkGreaterEqual: return CompareOp::coGreaterEqual;
        case TokenKind::tkContains: return CompareOp::coContains;
        default: return std::nullopt;
        }
    }

    NodePtr parseRelation()
    {
        NodePtr left = parseSum();
        // Comparisons chain: in a = b = c the first comparison yields a logical, so c must also be
        // logical, and 1 = 1 = .T. is valid.
        while (const auto op = compareOp(peek().kind)) {
            const Token token = take();
            NodePtr right = parseSum();
            // '$' is checked first so it gets its own message. Every comparison then needs equal
            // types, so a numeric field = "1" is rejected.
            if (*op == CompareOp::coContains &&
                (left->type() != ValueType::vtCharacter || right->type() != ValueType::vtCharacter))
                throw ExpressionError("'$' needs character operands, not " + typeName(left) + " and " + typeName(right),
                                      token.position);
            if (left->type() != right->type())
                throw ExpressionError("type mismatch: cannot compare " + typeName(left) + " with " + typeName(right) +
                                          " using '" + token.spelling + "'",
                                      token.position);
            left = finish(std::make_unique<CompareNode>(*op, m_comparison, std::move(left), std::move(right),
                                                        token.position));
        }
        return left;
    }

    NodePtr parseSum()
    {
        NodePtr left = parseProduct();
        while (at(TokenKind::tkPlus) || at(TokenKind::tkMinus)) {
            const Token op = take();
            left = makeSum(op, std::move(left), parseProduct());
        }
        return left;
    }

    // The operand types pick the node. Two numbers give arithmetic, two texts a join (- moves
    // blanks), and the date mixes give date arithmetic. number - date and any logical operand fall
    // through to the mismatch error.
    NodePtr makeSum(const Token& op, NodePtr left, NodePtr right)
    {
        const bool add = op.kind == TokenKind::tkPlus;
        const ArithmeticOp arith = add ? ArithmeticOp::aoAdd : ArithmeticOp::aoSubtract;
        const ValueType a = left->type();
        const ValueType b = right->type();
        using VT = ValueType;
        if (a == VT::vtNumeric && b == VT::vtNumeric)
            return finish(std::make_unique<NumericNode>(arith, std::move(left), std::move(right), op.position));
        if (a == VT::vtCharacter && b == VT::vtCharacter)
            return finish(std::make_unique<ConcatNode>(!add, std::move(left), std::move(right), op.position));
        const bool dateArithmetic = (a == VT::vtDate && b == VT::vtNumeric) || (add && a == VT::vtNumeric && b == VT::vtDate) ||
                                    (!add && a == VT::vtDate && b == VT::vtDate);
        if (dateArithmetic)
            return finish(std::make_unique<DateArithmeticNode>(arith, std::move(left), std::move(right), op.position));
        throw ExpressionError("type mismatch: cannot apply '" + op.spelling + "' to " + typeName(left) + " and " +
                                  typeName(right),
                              op.position);
    }

    NodePtr parseProduct()
    {
        NodePtr left = parseSigned();
        // % binds as tightly as * and /, so 1 + 7 % 3 is 2.
        while (at(TokenKind::tkStar) || at(TokenKind::tkSlash) || at(TokenKind::tkPercent)) {
            const Token op = take();
            const ArithmeticOp arith = op.kind == TokenKind::tkStar    ? ArithmeticOp::aoMultiply
                                       : op.kind == TokenKind::tkSlash ? ArithmeticOp::aoDivide
                                                                       : ArithmeticOp::aoModulo;
            left = makeNumeric(arith, op, std::move(left), parseSigned());
        }
        return left;
    }

    NodePtr makeNumeric(ArithmeticOp arith, const Token& op, NodePtr left, NodePtr right)
    {
        if (left->type() != ValueType::vtNumeric || right->type() != ValueType::vtNumeric)
            throw ExpressionError("'" + op.spelling + "' needs numeric operands, not " + typeName(left) + " and " +
                                      typeName(right),
                                  op.position);
        return finish(std::make_unique<NumericNode>(arith, std::move(left), std::move(right), op.position));
    }

    NodePtr parseSigned()
    {
        NestingGuard guard(*this);
        // A sign binds more loosely than ^ because parsePower sits below this rule: -2^2 parses as
        // -(2^2), which is -4.
        if (!at(TokenKind::tkPlus) && !at(TokenKind::tkMinus)) return parsePower();
        const Token op = take();
        return applySign(op, parseSigned());
    }

    NodePtr applySign(const Token& op, NodePtr operand)
    {
        if (operand->type() != ValueType::vtNumeric)
            throw ExpressionError("sign '" + op.spelling + "' needs a numeric operand, not " + typeName(operand),
                                  op.position);
        // A unary plus adds no node; it only requires a numeric operand, so +"a" still fails.
        if (op.kind == TokenKind::tkPlus) return operand;
        return finish(std::make_unique<NegateNode>(std::move(operand), op.position));
    }

    NodePtr parsePower()
    {
        NodePtr left = parsePrimary();
        while (at(TokenKind::tkPower)) {
            const Token op = take();
            // The exponent is read by parseExponent, so 2^-1 is accepted but the exponent binds to
            // one primary: 2^-1*4 is (2^-1)*4, which is 2.
            left = makeNumeric(ArithmeticOp::aoPower, op, std::move(left), parseExponent());
        }
        return left;
    }

    NodePtr parseExponent()
    {
        NestingGuard guard(*this);
        if (!at(TokenKind::tkPlus) && !at(TokenKind::tkMinus)) return parsePrimary();
        const Token op = take();
        return applySign(op, parseExponent());
    }

    NodePtr parsePrimary()
    {
        // token refers into m_tokens and stays valid after take, which only moves the index, so
        // each case below can read its position after taking it.
        const Token& token = peek();
        switch (token.kind) {
        case TokenKind::tkNumber: return literal(Value::numeric(take().number), 0, token.position);
        case TokenKind::tkString: {
            checkTextLength(token.spelling.size(), token.position);
            // A string literal's length becomes its key width: 'abc' has width 3.
            const int width = static_cast<int>(token.spelling.size());
            return literal(Value::character(take().spelling), width, token.position);
        }
        case TokenKind::tkDate: return literal(Value::date(take().date), 0, token.position);
        case TokenKind::tkLogical: return literal(Value::logical(take().logical), 0, token.position);
        // A name directly followed by '(' is a call and any other name is a field, so a field and
        // a function may share a name.
        case TokenKind::tkName: return peekAfter().kind == TokenKind::tkLeftParen ? parseCall() : parseField();
        case TokenKind::tkLeftParen: {
            const Token open = take();
            NodePtr inner = parseOr();
            expectClose("to close '(' at position " + std::to_string(open.position));
            // Parentheses add no node, so (1+2) has the same depth as 1+2.
            return inner;
        }
        default: throw ExpressionError("expected a value, found " + describe(token), token.position);
        }
    }

    static NodePtr literal(Value value, int width, std::size_t position)
    {
        return std::make_unique<LiteralNode>(std::move(value), width, position);
    }

    void expectClose(const std::string& purpose)
    {
        if (!at(TokenKind::tkRightParen))
            throw ExpressionError("expected ')' " + purpose + ", found " + describe(peek()), peek().position);
        take();
    }

    NodePtr parseField()
    {
        const Token name = take();
        const auto field = m_schema.findField(name.spelling);
        if (!field) throw ExpressionError("unknown field '" + name.spelling + "'", name.position);
        return std::make_unique<FieldNode>(*field, name.position);
    }

    NodePtr parseCall()
    {
        const Token name = take();
        const FunctionSpec* callee = findFunction(name.spelling, name.position);
        if (!callee) throw ExpressionError("unknown function '" + name.spelling + "'", name.position);
        // The '(' is known to be present because parsePrimary checked peekAfter before calling
        // this.
        take();  // (
        std::vector<NodePtr> args;
        // An immediate ')' means no arguments. A trailing comma, as in f(a,), fails in
        // parsePrimary with "expected a value, found ')'".
        if (!at(TokenKind::tkRightParen)) {
            for (;;) {
                args.push_back(parseOr());
                if (!at(TokenKind::tkComma)) break;
                take();
            }
        }
        expectClose("to end the arguments of " + name.spelling + "()");
        // The call node goes through finish like any operator, so a call whose node reports itself
        // constant is folded into a literal.
        return finish(makeFunctionCall(*callee, std::move(args), name.position, *m_comparison.rules));
    }

    std::vector<Token> m_tokens;
    std::size_t m_index = 0;
    // Held by reference; parseExpressionTree uses the parser only within its own call.
    const FieldSchema& m_schema;
    TextComparison m_comparison;
    // The current number of active NestingGuards.
    int m_nesting = 0;
};

}  // namespace

NodePtr parseExpressionTree(std::string_view text, const FieldSchema& schema, const TextComparison& comparison)
{
    // Syntax, type and limit errors raise ExpressionError with the position of the token at fault;
    // the tree that is returned has its constant parts already folded.
    return Parser(text, schema, comparison).parse();
}

}  // namespace dbf::index
