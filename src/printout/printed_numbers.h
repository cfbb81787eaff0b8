// Numbers as the printed form shows them: Persian digits, amounts with their thousands grouped by
// the Arabic thousands separator, codes and counts digit for digit.
#pragma once

#include <string>
#include <string_view>

#include "editor/list/list_sums.h"

namespace printout {

// A decimal text ("-1500000") with its thousands grouped ("-1٬500٬000"), in Persian digits.
std::string groupedPersian(std::string_view decimal);

// An amount or a total, grouped, in Persian digits.
std::string printedAmount(editor::ListSum value);

// Any other text (a code, a count, a date as stored, an address) with its digits in Persian digits.
std::string printedDigits(std::string_view text);

}  // namespace printout
