// Index names and key expressions as the table object compares them.
#include "dataset/index_names.h"

#include <cctype>

#include "dataset/field_defs.h"

namespace dataset {

// Small helpers for index names: they trim whitespace, test an extension without regard to case,
// and tell file names from tag names.
std::string trimmedName(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

bool hasExtension(std::string_view name, std::string_view extension) {
    // "ORDERS.NDX" ends with ".ndx" here, since the suffix is compared with sameName.
    return name.size() >= extension.size() && sameName(name.substr(name.size() - extension.size()), extension);
}

bool namesIndexFile(std::string_view name) {
    const auto dot = name.rfind('.');
    // The last dot must have no '/' after it, so "orders.ndx" names a file and "v1.2/orders" does
    // not.
    return dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos;
}

}  // namespace dataset
