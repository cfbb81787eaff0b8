// The conversion error's message, in the platform's wording.
#include "calendar/conversion_error.h"

namespace calendar {

ConversionError::ConversionError(std::string_view text, std::string_view typeName)
    : std::runtime_error("'" + std::string(text) + "' is not a valid integer value for " + std::string(typeName) +
                         " type")
{
}

}  // namespace calendar
