// Persian digits and grouped thousands for the printed form.
#include "printout/printed_numbers.h"

#include "codecs/persian_digits.h"

namespace printout {

namespace {

constexpr std::string_view kThousandsSeparator = "\u066C";

}  // namespace

// The minus sign is set aside first so it is not counted as a digit when grouping.
std::string groupedPersian(std::string_view decimal) {
    std::string_view sign;
    if (!decimal.empty() && decimal.front() == '-') {
        sign = decimal.substr(0, 1);
        decimal.remove_prefix(1);
    }
    std::string grouped(sign);
    for (std::size_t i = 0; i < decimal.size(); ++i) {
        // A separator goes before digit i when the digits left are a multiple of three. For
        // "1500000" that happens at i=1 and i=4, giving 1٬500٬000.
        if (i > 0 && (decimal.size() - i) % 3 == 0) grouped += kThousandsSeparator;
        grouped += decimal[i];
    }
    // Digits are converted only after grouping.
    return codecs::toPersianDigits(grouped);
}

std::string printedAmount(editor::ListSum value) { return groupedPersian(editor::listSumText(value)); }

std::string printedDigits(std::string_view text) { return codecs::toPersianDigits(text); }

}  // namespace printout
