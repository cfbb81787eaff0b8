// Making next month's list from this month's, record image by record image: each new record
// starts as the source's own bytes (so that every column, the ones no layout declares included,
// keeps its value and its exact form), and only the month's fields, the dates, the days and the
// amounts derived from them are written over.
#include "editor/list/next_month_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

#include "calendar/persian_date.h"
#include "dbf/dbf_file.h"
#include "editor/list/header_totals.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_findings.h"
#include "editor/list/list_folder.h"
#include "editor/list/list_layout.h"
#include "editor/list/list_sums.h"
#include "editor/list/list_table_reader.h"
#include "editor/list/list_year.h"
#include "editor/list/new_list.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMonthField = "DSK_MM";
constexpr std::string_view kYearField = "DSK_YY";
constexpr std::string_view kLayoutProbeField = "DSW_BDATE";
constexpr std::string_view kBlankedDates[] = {"DSW_SDATE", "DSW_EDATE"};
constexpr std::string_view kEndDate = "DSW_EDATE";
constexpr std::string_view kDays = "DSW_DD";
constexpr std::string_view kAmountOutOfRange = "«%1» در رديف %2 از اندازه هر عددي كه ليست نگه مي دارد بيرون است";

std::string fillIn(std::string_view pattern, std::string_view first, std::string_view second = {}) {
    std::string text(pattern);
    if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, first);
    if (const std::size_t at = text.find("%2"); at != std::string::npos) text.replace(at, 2, second);
    return text;
}

bool isTextColumn(const dbf::DbfFieldDef& def) {
    return def.fieldType() == dbf::ftString || def.fieldType() == dbf::ftFixedChar;
}

// The characters a column gives the whole part of a number.
int roomForDigits(const dbf::DbfFieldDef& def) {
    if (isTextColumn(def) || def.precision() <= 0) return def.size();
    return std::max(0, def.size() - def.precision() - 1);
}

// The header row of the source: its first live record.
class SourceHeader {
public:
    explicit SourceHeader(const std::string& path) : m_reader(path) {
        for (int recNo = 1; recNo <= m_reader.recordCount() && !m_found; ++recNo) m_found = m_reader.read(recNo);
        if (!m_found) throw NextMonthRefused(std::string(findingKindInfo(FindingKind::HeaderMissing).message));
        const NumberCell month = m_reader.number(m_reader.column(kMonthField));
        if (!month.isNumber() || month.value < 1 || month.value > 12) {
            const std::string shown = month.isNumber() ? std::to_string(month.value) : std::string();
            throw NextMonthRefused(makeFinding(FindingKind::ListMonthInvalid, {}, {}, {shown}).message);
        }
        const NumberCell year = m_reader.number(m_reader.column(kYearField));
        if (!year.isNumber() || year.value < 0 || year.value > 9999) throw NextMonthRefused(std::string(kSourceYearBlank));
        m_month = {static_cast<int>(year.value), static_cast<int>(month.value)};
    }
    const ListTableReader& reader() const { return m_reader; }
    StoredListMonth month() const { return m_month; }

private:
    ListTableReader m_reader;
    bool m_found = false;
    StoredListMonth m_month;
};

// A table of the new list, created with exactly the columns of its source table and written one
// record image at a time.
class CopiedTable {
public:
    CopiedTable(const ListTableReader& source, const std::string& path) : m_source(source) {
        const dbf::DbfFile& from = source.file();
        for (int i = 0; i < from.fieldDefs().count(); ++i) {
            if (from.fieldDefs()[i].isBlob()) throw NextMonthRefused(fillIn(kColumnNotCopied, from.fieldDefs()[i].fieldName()));
        }
        m_file.setFileName(path);
        m_file.setMode(dbf::pfExclusiveCreate);
        m_file.setAutoCreate(true);
        m_file.setDbfVersion(from.dbfVersion());
        m_file.setFileLangId(from.languageId());
        m_file.open();
        dbf::DbfFieldDefs columns;
        columns.assign(from.fieldDefs());
        m_file.finishCreate(columns, 0);
        // A column whose descriptor says more than the engine keeps (a number wider than twenty
        // digits) would move every byte after it.
        for (int i = 0; i < from.fieldDefs().count(); ++i) {
            const dbf::DbfFieldDef& was = from.fieldDefs()[i];
            const dbf::DbfFieldDef& is = m_file.fieldDefs()[i];
            if (was.offset() != is.offset() || was.size() != is.size())
                throw NextMonthRefused(fillIn(kColumnNotCopied, was.fieldName()));
        }
        if (m_file.recordSize() != from.recordSize())
            throw NextMonthRefused(fillIn(kColumnNotCopied, from.fieldDefs()[from.fieldDefs().count() - 1].fieldName()));
    }

    // The column of that name in both tables, -1 when there is none.
    int column(std::string_view name) const { return m_source.column(name); }
    int integerRoom(int column) const { return roomForDigits(m_file.fieldDefs()[column]); }
    std::size_t recordSize() const { return static_cast<std::size_t>(m_file.recordSize()); }
    // Where a column's bytes lie in a record image.
    std::pair<std::size_t, std::size_t> span(int column) const {
        const dbf::DbfFieldDef& def = m_file.fieldDefs()[column];
        return {static_cast<std::size_t>(def.offset()), static_cast<std::size_t>(def.size())};
    }

    void putText(std::string& image, int column, std::string_view bytes) const {
        if (column < 0) return;
        const dbf::DbfFieldDef& def = m_file.fieldDefs()[column];
        if (bytes.size() > static_cast<std::size_t>(def.size()))
            throw NextMonthRefused(textDoesNotFit(fieldLabel(def.fieldName()), def.size()));
        char* at = image.data() + def.offset();
        std::memset(at, ' ', static_cast<std::size_t>(def.size()));
        if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    }

    void putNumber(std::string& image, int column, std::int64_t value) const {
        if (column < 0) return;
        const dbf::DbfFieldDef& def = m_file.fieldDefs()[column];
        const std::string digits = std::to_string(value);
        if (digits.size() > static_cast<std::size_t>(roomForDigits(def)))
            throw NextMonthRefused(valueDoesNotFit(fieldLabel(def.fieldName()), value, roomForDigits(def)));
        // A number kept in a text column is written as such columns hold it, from the left.
        if (isTextColumn(def)) {
            putText(image, column, digits);
        } else {
            m_file.setFieldData(column, dbf::ftLargeint, &value, image.data(), true);
        }
    }

    // A value of the header row into a column of this table, as text or as a number.
    void putFromHeader(std::string& image, int column, const ListTableReader& header, int headerColumn) const {
        if (column < 0 || headerColumn < 0) return;
        if (isTextColumn(m_file.fieldDefs()[column])) {
            putText(image, column, header.text(headerColumn));
        } else {
            putNumber(image, column, header.number(headerColumn).valueOrZero());
        }
    }

    void append(std::string& image) {
        image[0] = ' ';
        m_file.insert(image.data());
    }

    void close() { m_file.close(); }

private:
    const ListTableReader& m_source;
    dbf::DbfFile m_file;
};

// Whether a worker's end date lies in the list's month or before it: such a worker has left.
bool leftBy(std::string_view endDate, int yearMonth) {
    if (endDate.size() != 8 || !std::all_of(endDate.begin(), endDate.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int key = std::stoi(std::string(endDate));
    const int y = key / 10000;
    const int m = key / 100 % 100;
    if (y < 1 || !calendar::isValidPersianDate(y, m, key % 100)) return false;
    return key / 100 <= yearMonth;
}

// The columns of a worker row the carrying reads and writes, found once (-1 for one the list does
// not have).
struct AmountColumns {
    explicit AmountColumns(const ListTableReader& rows)
        : days(rows.column(kDays)),
          dailyWage(rows.column("DSW_ROOZ")),
          seniority(rows.column(kSeniorityField)),
          monthly(rows.column("DSW_MAH")),
          benefits(rows.column("DSW_MAZ")),
          insurable(rows.column(kInsurableField)),
          total(rows.column("DSW_TOTL")),
          insuredShare(rows.column("DSW_BIME")),
          employerShare(rows.column(kEmployerShareField)) {}
    int days, dailyWage, seniority, monthly, benefits, insurable, total, insuredShare, employerShare;
};

// A worker carried into the new month: a full month's days, the amounts a new row derives from
// its daily wage and seniority base, its benefits and non-insurable part kept.
struct CarriedAmounts {
    std::int64_t days, monthly, insurable, total, insuredShare, employerShare;
};

CarriedAmounts carriedAmounts(const ListTableReader& row, const AmountColumns& columns, int days) {
    const auto amount = [&row](int column) { return row.number(column).valueOrZero(); };
    CarriedAmounts a{};
    a.days = days;
    a.monthly = checkedMul(checkedAdd(amount(columns.dailyWage), amount(columns.seniority)), days);
    a.insurable = checkedAdd(a.monthly, amount(columns.benefits));
    const std::int64_t nonInsurable =
        std::max<std::int64_t>(0, checkedSub(amount(columns.total), amount(columns.insurable)));
    a.total = checkedAdd(a.insurable, nonInsurable);
    a.insuredShare = roundedRatio(a.insurable, kInsuredSharePercent, 100);
    a.employerShare = roundedRatio(a.insurable, kEmployerSharePercent, 100);
    return a;
}

// Bytes written at a place of a record image.
struct PlacedBytes {
    std::size_t offset;
    std::string bytes;
};

// What every carried row takes alike, worked out once: the workshop, year, month and list number
// of the new header, and blank start and end dates.
std::vector<PlacedBytes> sameForEveryRow(const CopiedTable& rows, const ListTableReader& headerRow,
                                         StoredListMonth month) {
    std::string scratch(rows.recordSize(), ' ');
    std::vector<int> written;
    for (const CopiedFromHeader& copy : kCopiedFromHeader) {
        const int column = rows.column(copy.rowField);
        if (column < 0) continue;
        if (copy.headerField == kYearField) {
            // A year column narrower than the header's keeps the year in its own digits.
            rows.putNumber(scratch, column, storedListYear(month.year, rows.integerRoom(column)));
        } else if (copy.headerField == kMonthField) {
            rows.putNumber(scratch, column, month.month);
        } else {
            rows.putFromHeader(scratch, column, headerRow, headerRow.column(copy.headerField));
        }
        written.push_back(column);
    }
    for (std::string_view date : kBlankedDates) {
        const int column = rows.column(date);
        if (column < 0) continue;
        rows.putText(scratch, column, {});
        written.push_back(column);
    }
    std::vector<PlacedBytes> placed;
    for (const int column : written) {
        const auto [offset, size] = rows.span(column);
        placed.push_back({offset, scratch.substr(offset, size)});
    }
    return placed;
}

}  // namespace

NextMonthPlace nextMonthPlace(const ListFiles& source) {
    const SourceHeader header(source.headerPath);
    NextMonthPlace place;
    place.month = followingListMonth(header.month());
    place.fullYear = fullListYear(place.month.year);
    std::error_code ec;
    fs::path folder = fs::absolute(fs::path(source.headerPath), ec).parent_path();
    if (folder.has_parent_path()) folder = folder.parent_path();
    place.folder = (folder / listMonthFolderName(place.fullYear, place.month.month)).string();
    return place;
}

NextMonthList writeNextMonthList(const ListFiles& source, const std::string& folder) {
    const SourceHeader header(source.headerPath);
    const ListTableReader& headerRow = header.reader();
    ListTableReader workers(source.workerPath);

    NextMonthList made;
    made.month = followingListMonth(header.month());
    made.fullYear = fullListYear(made.month.year);
    const int oldYearMonth = fullListYear(header.month().year) * 100 + header.month().month;
    const int oldLength = workerMonthLength(header.month().month, fullListYear(header.month().year));
    const int newLength = workerMonthLength(made.month.month, made.fullYear);

    NewListFolder target(folder);
    made.files.headerPath = target.file(fs::path(source.headerPath).filename().string());
    made.files.workerPath = target.file(fs::path(source.workerPath).filename().string());

    // The new header first, in memory: the rows take the month's fields from it.
    std::string headerImage(headerRow.record());
    CopiedTable headerTable(headerRow, made.files.headerPath);
    headerTable.putNumber(headerImage, headerTable.column(kYearField), made.month.year);
    headerTable.putNumber(headerImage, headerTable.column(kMonthField), made.month.month);

    {
        CopiedTable rows(workers, made.files.workerPath);
        const int endDate = workers.column(kEndDate);
        const AmountColumns columns(workers);
        const std::vector<PlacedBytes> alike = sameForEveryRow(rows, headerRow, made.month);
        std::string image;
        for (int recNo = 1; recNo <= workers.recordCount(); ++recNo) {
            if (!workers.read(recNo)) continue;
            if (leftBy(workers.text(endDate), oldYearMonth)) {
                ++made.leftOut;
                continue;
            }
            image.assign(workers.record());
            for (const PlacedBytes& placed : alike) image.replace(placed.offset, placed.bytes.size(), placed.bytes);
            if (workers.number(columns.days).valueOrZero() < oldLength) ++made.partMonth;
            CarriedAmounts a{};
            try {
                a = carriedAmounts(workers, columns, newLength);
            } catch (const ArithmeticOverflow&) {
                throw NextMonthRefused(fillIn(kAmountOutOfRange, fieldLabel("DSW_MASH"), std::to_string(recNo)));
            }
            rows.putNumber(image, columns.days, a.days);
            rows.putNumber(image, columns.monthly, a.monthly);
            rows.putNumber(image, columns.insurable, a.insurable);
            rows.putNumber(image, columns.total, a.total);
            rows.putNumber(image, columns.insuredShare, a.insuredShare);
            rows.putNumber(image, columns.employerShare, a.employerShare);
            rows.append(image);
            ++made.carried;
        }
        rows.close();
    }

    // The header's count and totals are what the written rows add up to, counted as the check
    // and the recount count them.
    ListTableReader written(made.files.workerPath);
    const ListLayout layout = workers.column(kLayoutProbeField) >= 0 ? ListLayout::Layout1 : ListLayout::Layout0;
    TotalsCounter counter(headerRow, written, [layout](std::string_view field, ListTable table) {
        return layoutHasField(layout, table, field);
    });
    for (int recNo = 1; recNo <= written.recordCount(); ++recNo) {
        if (written.read(recNo)) counter.addRow(written);
    }
    const bool keepsUnemployment = headerRow.number(headerRow.column(kRateField)).valueOrZero() == kRateWithUnemployment;
    for (const CountedTotal& total : counter.result(headerRow)) {
        // Without the unemployment share the header's figure is the clerk's, as the bookkeeping
        // and the recount leave it.
        if (total.total->mayLeaveRowsOut && !keepsUnemployment) continue;
        if (total.counted > std::numeric_limits<std::int64_t>::max() || total.counted < std::numeric_limits<std::int64_t>::min())
            throw NextMonthRefused(fillIn(kAmountOutOfRange, fieldLabel(total.total->headerField), "-"));
        headerTable.putNumber(headerImage, headerTable.column(total.total->headerField), static_cast<std::int64_t>(total.counted));
    }
    headerTable.append(headerImage);
    headerTable.close();
    target.keep();
    return made;
}

std::string nextMonthNote(const NextMonthList& list) {
    // Appended piece by piece: a literal added to a temporary string makes GCC warn falsely.
    std::string note = "ليست ";
    note.append(persianMonthName(list.month.month)).append(" ").append(std::to_string(list.fullYear));
    note += " ساخته شد؛ كاركرد هر كارگر روزهاي ماه است، آن را و دستمزدها را در صورت نياز درست كنيد.";
    note.append("\n").append(std::to_string(list.carried)).append(" كارگر از ليست ماه پيش آمد");
    if (list.leftOut > 0)
        note.append(" و ").append(std::to_string(list.leftOut)).append(" كارگر كه ترك كار كرده بودند نيامد");
    note += ".";
    if (list.partMonth > 0) {
        note.append("\nحق تاهل و مزاياي ").append(std::to_string(list.partMonth));
        note += " كارگر كه در ماه پيش بخشي از ماه را كار كرده بودند همان گونه كه بود آمد؛ آن ها را براي ماه كامل بازبيني كنيد.";
    }
    if (list.month.month == 1)
        note += "\nماه تازه فروردين است: دستمزد روزانه و پايه سنوات شايد به ارقام سال تازه نياز داشته باشد.";
    return note;
}

}  // namespace editor
