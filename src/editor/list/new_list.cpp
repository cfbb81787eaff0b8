// Starting a list from nothing.
#include "editor/list/new_list.h"

#include "codecs/code_page.h"
#include "codecs/iran_system.h"
#include "codecs/persian_digits.h"
#include "editor/list/header_totals.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_findings.h"
#include "editor/list/list_folder.h"
#include "editor/list/list_month.h"
#include "editor/list/list_sums.h"
#include "editor/list/list_year.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

// Plain text columns of a list keep code page 1256.
constexpr unsigned kListCodePage = 1256;
// Used only to reject month numbers outside 1–12.
constexpr int kMonthsPerYear = 12;
// Years below this are already in two-digit form and are stored as given.
constexpr int kTwoDigitYears = 100;

// The same column set is used for writing the files and for columnWidth, so the width checks match
// the columns actually written.
constexpr ListColumns kNewListColumns = ListColumns::Template1403;

// Only the header table's template columns are searched. A field not among them gets width 0, so
// any non-blank text for it is refused.
int columnWidth(std::string_view field) {
    for (const ExtraColumn& column : listFileColumns(ListLayout::Layout1, kNewListColumns, ListTable::Header))
        if (column.name == field) return column.width;
    return 0;
}

// Typed text as its column stores it: digits folded, blanks trimmed, Iran System or code page
// 1256; nothing for blank text.
void putText(FieldValues& header, std::string_view field, const std::string& typed, bool iranSystem) {
    // Digits are folded before trimming. If the text is blank afterwards, the field keeps its
    // starting value (DSK_LISTNO stays "01") or stays absent.
    const std::string text(trimBlanks(codecs::foldPersianDigits(typed)));
    if (text.empty()) return;
    // The width is checked on the encoded bytes, not on the typed characters.
    const std::string stored = iranSystem ? codecs::unicodeToIranSystem(text) : codecs::encodeCodePage(text, kListCodePage);
    const int width = columnWidth(field);
    if (stored.size() > static_cast<std::size_t>(width)) throw WorkshopDetailsRefused(textDoesNotFit(fieldLabel(field), width));
    header[std::string(field)] = stored;
}

// The year as the template's two-digit column keeps it; a year whose two digits would read back
// as another year (1300 would come back as 1400) is refused.
int storedYear(int year) {
    // 1404 is stored as 4 and accepted. Negative years are refused. The message build needs "%1"
    // in kYearInvalid, or replace throws std::out_of_range.
    const int stored = storedListYear(year, 2);
    const bool readsBack = year >= 0 && (year < kTwoDigitYears || fullListYear(stored) == year);
    if (!readsBack) {
        std::string message(kYearInvalid);
        message.replace(message.find("%1"), 2, std::to_string(year));
        throw WorkshopDetailsRefused(message);
    }
    return stored;
}

}  // namespace

std::string textDoesNotFit(std::string_view label, int width) {
    return "«" + std::string(label) + "» جا نمي شود؛ اين ستون " + std::to_string(width) + " نويسه دارد";
}

// Both 0 and 13 are refused, carrying the ListMonthInvalid finding's message.
void requireListMonth(std::int64_t month) {
    if (month < 1 || month > kMonthsPerYear)
        throw WorkshopDetailsRefused(makeFinding(FindingKind::ListMonthInvalid, {}, {}, {std::to_string(month)}).message);
}

// Built once on first use. Every header total starts at zero and the rate starts as the one with
// unemployment; newListHeader copies these values.
const FieldValues& startingHeaderValues() {
    static const FieldValues values = [] {
        FieldValues v;
        for (const HeaderTotal& total : headerTotals()) v[std::string(total.headerField)] = std::int64_t{0};
        v["DSK_LISTNO"] = std::string("01");
        v["DSK_KIND"] = std::int64_t{0};
        v[std::string(kRateField)] = std::int64_t{kRateWithUnemployment};
        v["DSK_PRATE"] = std::int64_t{0};
        v["DSK_BIMH"] = std::int64_t{0};
        v["MON_PYM"] = std::string("000");
        return v;
    }();
    return values;
}

// The workshop ID is checked first, so a form with both a blank ID and a bad month reports the ID.
// Name, employer and address go in Iran System, while the ID and list number go in code page 1256.
FieldValues newListHeader(const WorkshopDetails& details) {
    FieldValues header = startingHeaderValues();
    putText(header, "DSK_ID", details.workshopId, false);
    if (!header.contains("DSK_ID")) throw WorkshopDetailsRefused(std::string(kWorkshopIdMissing));
    requireListMonth(details.month);
    header["DSK_YY"] = std::int64_t{storedYear(details.year)};
    header["DSK_MM"] = std::int64_t{details.month};
    putText(header, "DSK_NAME", details.name, true);
    putText(header, "DSK_FARM", details.employer, true);
    putText(header, "DSK_ADRS", details.address, true);
    putText(header, "DSK_LISTNO", details.listNumber, false);
    return header;
}

// The header is worked out before the folder is touched, so refused details create nothing. keep()
// is reached only after writeListFiles returns, and the worker table is written with no rows.
ListFiles createNewList(const std::string& folder, const WorkshopDetails& details) {
    const FieldValues header = newListHeader(details);
    NewListFolder target(folder);
    ListFileShape shape;
    shape.columns = kNewListColumns;
    const ListFiles files{target.file(shape.headerName), target.file(shape.workerName)};
    writeListFiles(target.path(), shape, header, {});
    target.keep();
    return files;
}

}  // namespace editor
