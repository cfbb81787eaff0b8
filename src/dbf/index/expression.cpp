// Parsed expressions: the syntax tree with the text and the rules it was parsed with.
#include "dbf/index/expression.h"

#include "dbf/index/expression_error.h"
#include "dbf/index/expression_node.h"
#include "dbf/index/expression_parser.h"

#include <stdexcept>

namespace dbf::index {

// Held through a shared pointer to const, so copies of an Expression share one parsed tree, its
// source text and its rules.
struct Expression::State {
    std::string text;
    std::shared_ptr<const CharacterRules> characters;
    NodePtr root;
};

Expression::Expression(std::shared_ptr<const State> state) : m_state(std::move(state)) {}

Expression Expression::parse(std::string_view text, const FieldSchema& schema, const ExpressionOptions& options)
{
    auto state = std::make_shared<State>();
    state->text = std::string(text);
    // Without rules in the options the shared ASCII rules are used; storing the shared pointer in
    // the state keeps the rules alive as long as the expression, which the raw pointer in the
    // comparison below depends on.
    state->characters = options.characters ? options.characters : CharacterRules::ascii();
    const TextComparison comparison{state->characters.get(), options.caseInsensitive, options.partialCompare};
    // The tree is parsed from the stored copy of the text rather than the caller's view.
    state->root = parseExpressionTree(state->text, schema, comparison);
    return Expression(std::move(state));
}

const Node& Expression::root() const { return *m_state->root; }
const std::string& Expression::text() const { return m_state->text; }
ValueType Expression::type() const { return root().type(); }
int Expression::width() const { return root().width(); }
bool Expression::isConstant() const { return root().isConstant(); }

// Answers a Value of whatever type the tree has; the typed evaluators below check the type first.
Value Expression::evaluate(const RecordContext& record) const { return root().evaluate(record); }

namespace {
// A type mismatch is a caller error, raised as std::logic_error naming the expression's type and
// the wanted one.
void expectType(const Node& root, ValueType wanted)
{
    if (root.type() != wanted)
        throw std::logic_error("expression is " + std::string(valueTypeName(root.type())) + ", not " +
                               std::string(valueTypeName(wanted)));
}
}  // namespace

std::string Expression::evaluateCharacter(const RecordContext& record) const
{
    // The check comes first so a mismatch throws instead of reaching a typed evaluator of the
    // wrong kind.
    expectType(root(), ValueType::vtCharacter);
    return root().evalCharacter(record);
}

double Expression::evaluateNumeric(const RecordContext& record) const
{
    expectType(root(), ValueType::vtNumeric);
    return root().evalNumeric(record);
}

JulianDay Expression::evaluateDate(const RecordContext& record) const
{
    expectType(root(), ValueType::vtDate);
    return root().evalDate(record);
}

bool Expression::evaluateLogical(const RecordContext& record) const
{
    expectType(root(), ValueType::vtLogical);
    return root().evalLogical(record);
}

// Errors from parsing propagate unchanged; a well-formed expression of any type but logical is
// refused with an ExpressionError naming the type found.
Expression parseFilterExpression(std::string_view text, const FieldSchema& schema, const ExpressionOptions& options)
{
    Expression expression = Expression::parse(text, schema, options);
    if (expression.type() != ValueType::vtLogical)
        throw ExpressionError("a filter must be a logical condition, not a " +
                                  std::string(valueTypeName(expression.type())) + " value",
                              1);
    return expression;
}

}  // namespace dbf::index
