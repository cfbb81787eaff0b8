// How the table object reads index names: a name with a file extension names an index file
// (.ndx, or an .mdx opened beside the production index), any other name a tag of the
// production index; names and key expressions compare trimmed and without regard to case
// (sameName of field_defs.h).
#pragma once

#include <string>
#include <string_view>

namespace dataset {

std::string trimmedName(std::string_view text);
bool hasExtension(std::string_view name, std::string_view extension);
bool namesIndexFile(std::string_view name);

}  // namespace dataset
