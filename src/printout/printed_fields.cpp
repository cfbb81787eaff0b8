// The printed form's tables of columns and fields, read against the list's sheet.
#include "printout/printed_fields.h"

#include "editor/list/header_totals.h"
#include "editor/list/list_year.h"
#include "printout/printed_numbers.h"

namespace printout {

namespace {

using editor::SheetCell;

// The worker table's columns, running from the right. The row-number entry has an empty field and
// keeps its own title. Every other entry has an empty title, so formColumns labels it with the
// sheet's own column title.
constexpr PrintedColumn kWorkerColumns[] = {
    {"", "رديف", 6, CellStyle::RowNumber},
    {"PER_NATCOD", "", 16, CellStyle::Code},
    {"DSW_ID1", "", 13, CellStyle::Code},
    {"DSW_FNAME", "", 17, CellStyle::Text},
    {"DSW_LNAME", "", 22, CellStyle::Text},
    {"DSW_DD", "", 8, CellStyle::Count},
    {"DSW_ROOZ", "", 16, CellStyle::Amount},
    {"DSW_INC", "", 15, CellStyle::Amount},
    {"DSW_SPOUSE", "", 15, CellStyle::Amount},
    {"DSW_MAH", "", 18, CellStyle::Amount},
    {"DSW_MAZ", "", 18, CellStyle::Amount},
    {"DSW_MASH", "", 19, CellStyle::Amount},
    {"DSW_TOTL", "", 19, CellStyle::Amount},
    {"DSW_BIME", "", 16, CellStyle::Amount},
};

// Pairs a header field's name with its share of the header block's width; headerBlock copies the
// weight into the HeaderEntry unchanged.
struct HeaderField {
    std::string_view field;
    double weight;
};

// Listed in the header block's reading order. A field the sheet's header does not carry is skipped
// rather than printed blank.
constexpr HeaderField kHeaderFields[] = {
    {"DSK_ID", 1},     {"DSK_NAME", 2},   {"DSK_FARM", 1.6}, {"DSK_LISTNO", 1},
    {"DSK_YY", 0.6},   {"DSK_MM", 0.6},    {"DSK_KIND", 0.7},  {"DSK_ADRS", 2.8},
};

// The last page's totals in printed order. DSK_TBIME, DSK_TKOSO and DSK_BIC are also in
// kShareFields, so each is printed on its own and again inside the shares sum.
constexpr std::string_view kTotalFields[] = {
    "DSK_NUM",  "DSK_TDD",   "DSK_TROOZ", "DSK_INC",   "DSK_SPOUSE", "DSK_TMAH", "DSK_TMAZ",
    "DSK_TMASH", "DSK_TTOTL", "DSK_TBIME", "DSK_TKOSO", "DSK_BIC",
};
// The three shares whose sum ends the totals.
constexpr std::string_view kShareFields[] = {"DSK_TBIME", "DSK_TKOSO", "DSK_BIC"};

// A value as printed: a list's year as the full year it stands for (a two-digit 3 is 1403).
std::string printedValue(std::string_view field, const SheetCell& cell) {
    // Only a numeric cell of a year field is mapped. A non-numeric cell, or a number listYear
    // rejects, falls through and prints as plain text. For example, a stored 3 becomes 1403.
    if (editor::isListYearField(field) && cell.isNumber())
        if (const std::optional<int> year = editor::listYear(static_cast<int>(cell.number)))
            return printedDigits(std::to_string(*year));
    return printedDigits(cell.plainText());
}

// A linear scan where the first item with the field wins. It returns nullptr when the header lacks
// the field, which callers treat as "leave it out".
const editor::SheetItem* headerItem(const editor::ListSheet& sheet, std::string_view field) {
    for (const editor::SheetItem& item : sheet.header())
        if (item.column.field == field) return &item;
    return nullptr;
}

}  // namespace

std::vector<FormColumn> formColumns(const editor::ListSheet& sheet) {
    std::vector<FormColumn> columns;
    // The row-number column is always kept and gets sheet column -1. A column whose field the
    // sheet lacks is dropped, and the others keep their relative order.
    for (const PrintedColumn& printed : kWorkerColumns) {
        if (printed.field.empty()) {
            columns.push_back({printed, printed.title, -1});
            continue;
        }
        const int at = sheet.columnOf(printed.field);
        if (at < 0) continue;
        // A title written in the table overrides the sheet's; an empty one takes the title of
        // sheet column at.
        columns.push_back({printed, printed.title.empty() ? sheet.columns()[static_cast<std::size_t>(at)].title : printed.title, at});
    }
    return columns;
}

std::vector<HeaderEntry> headerBlock(const editor::ListSheet& sheet) {
    std::vector<HeaderEntry> entries;
    for (const HeaderField& field : kHeaderFields) {
        const editor::SheetItem* item = headerItem(sheet, field.field);
        if (item == nullptr) continue;
        entries.push_back({item->column.title, printedValue(field.field, item->value), field.weight});
    }
    return entries;
}

std::vector<HeaderEntry> headerTotalsBlock(const editor::ListSheet& sheet) {
    std::vector<HeaderEntry> entries;
    for (std::string_view field : kTotalFields) {
        const editor::SheetItem* item = headerItem(sheet, field);
        if (item == nullptr) continue;
        // The row count and the days total print as bare digits. Every other total is money,
        // grouped by thousands. A cell that is not a number prints as 0.
        const bool amount = field != editor::kRowCountField && field != editor::kDaysTotal.headerField;
        const std::int64_t value = item->value.isNumber() ? item->value.number : 0;
        entries.push_back({item->column.title, amount ? printedAmount(value) : printedDigits(std::to_string(value)), 1});
    }
    // The shares are read with headerValue, and a value that is not a number adds nothing. The sum
    // line is appended in every case, so it reads 0 when no share has a number.
    editor::ListSum shares = 0;
    for (std::string_view field : kShareFields) {
        const SheetCell value = sheet.headerValue(field);
        if (value.isNumber()) shares += value.number;
    }
    entries.push_back({kSharesSumTitle, printedAmount(shares), 1});
    return entries;
}

}  // namespace printout
