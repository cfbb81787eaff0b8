// The one error kind of the expression language: a filter or key expression that does not
// parse, or a value it cannot compute (a string grown too long, CHR of 300). Both name the
// position in the expression text where the problem lies. It is the engine's
// ExpressionParserError, so the table treats an index whose expression fails like any other
// expression failure.
#pragma once

#include "dbf/index_file.h"

#include <cstddef>
#include <string>

namespace dbf::index {

class ExpressionError : public ExpressionParserError {
public:
    // position counts bytes of the expression text from 1.
    ExpressionError(const std::string& problem, std::size_t position);

    const std::string& problem() const { return m_problem; }
    std::size_t position() const { return m_position; }

private:
    std::string m_problem;
    std::size_t m_position;
};

}  // namespace dbf::index
