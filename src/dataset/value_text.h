// Text forms of field values: parsing what a user typed (ASCII, Persian or Arabic-Indic digits,
// "." as the decimal point whatever the locale) and formatting numbers and dates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dataset {

// Persian and Arabic-Indic digits become ASCII digits, the Arabic decimal separator ".",
// and blanks around the text are dropped.
std::string normalizeNumberText(std::string_view utf8);

// A whole number in decimal, with an optional sign; nothing else may follow.
std::optional<std::int64_t> parseInteger(std::string_view text);
// A decimal number with optional exponent.
std::optional<double> parseFloat(std::string_view text);
// A decimal number with at most `scale` decimals, as an integer scaled by 10^scale.
std::optional<std::int64_t> parseScaled(std::string_view text, int scale);

// The shortest text that reads back as the same double.
std::string formatFloat(double value);
// A number scaled by 10^scale as decimal text without trailing zeros after the point.
std::string formatScaled(std::int64_t value, int scale);

// "YYYY-MM-DD", and "YYYY-MM-DD HH:MM:SS" when the value has a time of day (or always with
// withTime); parsing also takes "/" or nothing between the parts.
std::string formatDate(double dateTime);
std::string formatDateTime(double dateTime, bool alwaysWithTime);
std::string formatTime(double dateTime);
std::optional<double> parseDateTime(std::string_view text);

}  // namespace dataset
