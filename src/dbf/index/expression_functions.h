// The functions of the expression language (UPPER, STR, SUBSTR, IIF, DTOS, ...), kept as one
// table: each entry gives the name, the argument types, the result's type and width, and the
// evaluation. Internal to the expression service.
#pragma once

#include "dbf/index/expression_node.h"

#include <string_view>
#include <vector>

namespace dbf::index {

struct FunctionSpec;

class FunctionNode final : public OperatorNode {
public:
    FunctionNode(const FunctionSpec& callee, ValueType type, int width, std::size_t position, std::vector<NodePtr> args,
                 const CharacterRules& rules);
    bool isConstant() const override;
    std::string evalCharacter(const RecordContext& record) const override;
    double evalNumeric(const RecordContext& record) const override;
    JulianDay evalDate(const RecordContext& record) const override;
    bool evalLogical(const RecordContext& record) const override;

    const CharacterRules& rules() const { return m_rules; }

private:
    const FunctionSpec& m_spec;
    const CharacterRules& m_rules;
};

// The function a name calls, in any case; a name of four letters or more may abbreviate a longer
// function name when it abbreviates no other ("SUBS" for SUBSTR). Nothing when none matches;
// raises ExpressionError when the abbreviation is ambiguous.
const FunctionSpec* findFunction(std::string_view name, std::size_t position);

// The call with its arguments checked against the function's table entry; raises
// ExpressionError for a wrong count or type, or a constant argument out of range.
NodePtr makeFunctionCall(const FunctionSpec& callee, std::vector<NodePtr> args, std::size_t position,
                         const CharacterRules& rules);

}  // namespace dbf::index
