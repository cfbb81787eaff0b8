// The index layer's own error: a unique index refused a key it already holds. (A damaged index
// file is the engine's DbfInvalidIndexError, an expression that does not parse its
// ExpressionParserError.)
#pragma once

#include "dbf/dbf_error.h"

namespace dbf::index {

class DbfKeyViolationError : public DbfError {
public:
    using DbfError::DbfError;
};

}  // namespace dbf::index
