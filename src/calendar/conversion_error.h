// The one error the date utilities raise: a date text that had to be a whole number and is not.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace calendar {

class ConversionError : public std::runtime_error {
public:
    // "'<text>' is not a valid integer value for <type> type"
    ConversionError(std::string_view text, std::string_view typeName);
};

}  // namespace calendar
