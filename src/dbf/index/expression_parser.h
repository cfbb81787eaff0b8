// Recursive-descent parser from expression text to a typed syntax tree. Internal to the
// expression service; callers use Expression::parse.
#pragma once

#include "dbf/index/character_rules.h"
#include "dbf/index/expression_node.h"
#include "dbf/index/record_context.h"

#include <string_view>

namespace dbf::index {

// Parenthesis, function-call and sign nesting deeper than this is refused, so that the parser's
// recursion stays far from the stack's end; so is a tree deeper than kMaxTreeDepth (long chains
// of operators), which evaluation walks recursively.
inline constexpr int kMaxNesting = 100;
inline constexpr int kMaxTreeDepth = 1000;

NodePtr parseExpressionTree(std::string_view text, const FieldSchema& schema, const TextComparison& comparison);

}  // namespace dbf::index
