// Formatting of the framework's message texts.
#include "dataset/database_error.h"

#include <initializer_list>

namespace dataset {

// Replaces each %s or %d, in order, with the next argument; once the arguments run out, further
// markers stay as written, as does a lone or trailing %. Example: "Field '%s' not found" with
// {"CITY"} gives "Field 'CITY' not found".
std::string formatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool marker = pattern[i] == '%' && i + 1 < pattern.size() &&
                            (pattern[i + 1] == 's' || pattern[i + 1] == 'd');
        if (marker && next != args.end()) {
            out += *next++;
            // Skips the marker's letter, which has just been replaced.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string withSourceName(std::string_view componentName, std::string_view message) {
    if (componentName.empty()) return std::string(message);
    std::string out(componentName);
    out += ": ";
    out += message;
    return out;
}

}  // namespace dataset
