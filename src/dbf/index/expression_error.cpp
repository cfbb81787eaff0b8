// Message text of expression errors: "Error in expression at position 7: <problem>".
#include "dbf/index/expression_error.h"

namespace dbf::index {

ExpressionError::ExpressionError(const std::string& problem, std::size_t position)
    : ExpressionParserError("Error in expression at position " + std::to_string(position) + ": " + problem),
      m_problem(problem),
      m_position(position)
{
}

}  // namespace dbf::index
