// The field list of the create command, NAME:TYPE[:SIZE[:DEC]] items separated by commas, turned
// into field definitions for a table of a given level.
#pragma once

#include "dbf/field_def.h"
#include "dbf/field_type.h"

#include <string_view>

namespace dbftool {

// Fills defs (whose level is set first) from fieldList; raises UsageError for an item the table
// could not hold as written: an unknown type letter, a missing or impossible size or decimal
// count, a name too long or given twice, a record or header too big.
void parseFieldList(std::string_view fieldList, dbf::XBaseVersion level, dbf::DbfFieldDefs& defs);

}  // namespace dbftool
