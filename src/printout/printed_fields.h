// What the printed form shows, as tables: the worker table's columns (those the list has), the
// header block's fields and the money totals of the last page.
#pragma once

#include <string_view>
#include <vector>

#include "editor/list/list_sheet.h"

namespace printout {

enum class CellStyle {
    RowNumber,  // the row's place in the list
    Code,       // digits shown one by one (national code, insurance number)
    Text,       // names
    Count,      // days: summed, not grouped
    Amount,     // money: summed, grouped
};

struct PrintedColumn {
    std::string_view field;  // empty for the row number
    std::string_view title;  // the layout's label when empty
    double weight;           // share of the table's width
    CellStyle style;
};

// The worker table's columns in the order they run from the right, each with the sheet's column
// it is read from (-1 for the row number).
struct FormColumn {
    PrintedColumn printed;
    std::string_view title;
    int sheetColumn;

    bool summed() const { return printed.style == CellStyle::Count || printed.style == CellStyle::Amount; }
};
std::vector<FormColumn> formColumns(const editor::ListSheet& sheet);

// The header block: label and value of each header field the form names, in reading order.
struct HeaderEntry {
    std::string_view title;
    std::string value;  // as printed
    double weight;
};
std::vector<HeaderEntry> headerBlock(const editor::ListSheet& sheet);

// The header's count and money totals the last page shows, the header's values as they are,
// ending with the sum of the three shares.
std::vector<HeaderEntry> headerTotalsBlock(const editor::ListSheet& sheet);

// The form's fixed words.
inline constexpr std::string_view kFormTitle = "ليست دستمزد و حق بيمه كاركنان";
inline constexpr std::string_view kPageTotalTitle = "جمع اين صفحه";
inline constexpr std::string_view kRunningTotalTitle = "جمع تا اين صفحه";
inline constexpr std::string_view kSharesSumTitle = "جمع حق بيمه (سهم بيمه شده، كارفرما و بيكاري)";
inline constexpr std::string_view kSignatureTitle = "امضاي كارفرما";
inline constexpr std::string_view kStampTitle = "مهر كارگاه";

}  // namespace printout
