// The whole-list check: every rule on a small generated list with one fault planted, the lists
// of today's layouts and the committed samples without errors, the pass a slice at a time and
// started again when a file changes under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "calendar/persian_date.h"
#include "codecs/iran_system.h"
#include "dataset/dbf_table.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_check.h"
#include "editor/list/list_opening.h"
#include "editor/list/list_year.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

using dataset::Variant;

// The findings as "code@row:field" (row "-" for the header), in the order they were found.
std::vector<std::string> described(const std::vector<Finding>& findings) {
    std::vector<std::string> result;
    // A header finding has no row, and its description carries "-" in place of a row number.
    for (const Finding& f : findings)
        result.push_back(std::string(f.code) + "@" + (f.row ? std::to_string(*f.row) : "-") + ":" + f.field);
    return result;
}

// The set drops order and duplicates, so a planted case passes whatever order its findings come
// in.
std::set<std::string> asSet(const std::vector<std::string>& items) { return {items.begin(), items.end()}; }

// Texts are written as the Iran System bytes the list files hold, so the check decodes them as it
// would for a real list.
Variant iranSystem(const char* text) { return codecs::unicodeToIranSystem(text); }

// The row's amounts made consistent again for the days, daily wage and benefits given.
void setAmounts(FieldValues& row, std::int64_t days, std::int64_t daily, std::int64_t benefits) {
    // With the base row's 30 days and a 3,000,000 daily wage this is 90,000,000. With 1,000,000 in
    // benefits the insurable total is 91,000,000.
    const std::int64_t monthly = daily * days;
    row["DSW_DD"] = days;
    row["DSW_ROOZ"] = daily;
    row["DSW_MAH"] = monthly;
    row["DSW_MAZ"] = benefits;
    // The insurable total and the total are kept equal, so neither the total-below-insurable rule
    // nor the insurable-total rule fires on an untouched row.
    row["DSW_MASH"] = monthly + benefits;
    row["DSW_TOTL"] = monthly + benefits;
    // The insured share is computed from the same sum with rounded half-even division, so it
    // matches the check's own arithmetic.
    row["DSW_BIME"] = roundedRatio(monthly + benefits, kInsuredSharePercent, 100);
}

// The lists of this test: three workers of month 7 of 1403 (30 days), full months, valid codes
// and dates, wages between the minimum and the ceiling.
ListContents baseList() {
    // The fixed seed makes the same three workers each run. The loop then overwrites amounts and
    // dates, so every planted case starts from the same figures. The start date lies before the
    // list's month, and a blank end date means the worker has not left.
    ListContents list = generateSampleList({.workers = 3, .seed = 7, .year = 1403, .month = 7});
    for (FieldValues& row : list.workers) {
        setAmounts(row, 30, 3'000'000, 1'000'000);
        row["DSW_SDATE"] = std::string("13990101");
        row["DSW_EDATE"] = std::string();
    }
    return list;
}

// DSKKAR00 is the header file and DSKWOR00 the workers file, as the tests write them.
ListFiles filesIn(const TempFolder& folder) { return {folder.file("DSKKAR00.DBF"), folder.file("DSKWOR00.DBF")}; }

// One row of the table. rows runs before setHeaderTotals, so the header totals follow planted row
// values. header runs after it, so header faults are not overwritten. expected is compared as a
// set. shape, when given, changes the columns written.
struct PlantedFault {
    const char* rule;
    ListLayout layout = ListLayout::Layout1;
    std::function<void(ListContents&)> rows;    // planted before the header's totals are set
    std::function<void(FieldValues&)> header;   // planted after
    std::vector<std::string> expected;          // "code@row:field"
    std::function<void(ListFileShape&)> shape = nullptr;
};

// Columns of today's lists, written after the declared ones as the insurer's template has them.
void todaysColumns(ListFileShape& shape) {
    // Today's columns are added after the declared ones. DSW_SPOUSE is a text column, so a
    // non-numeric amount such as "5OO" can be stored in it.
    shape.extraWorkerColumns = {{"DSW_INC", dataset::ftLargeint, 12}, {"DSW_SPOUSE", dataset::ftString, 10}};
    shape.extraHeaderColumns = {{"DSK_INC", dataset::ftLargeint, 19}, {"DSK_SPOUSE", dataset::ftLargeint, 19}};
}

// Row 2 of every list is workers[1].
FieldValues& second(ListContents& list) { return list.workers[1]; }

const std::vector<PlantedFault>& plantedFaults() {
    // The table is built once, on the first call, and shared by every later call.
    static const std::vector<PlantedFault> cases = {
        {"a list without faults", ListLayout::Layout1, nullptr, nullptr, {}},
        {"national code failing its check digit", ListLayout::Layout1,
         [](ListContents& l) { second(l)["PER_NATCOD"] = std::string("1234567890"); }, nullptr,
         {"national-code-invalid@2:PER_NATCOD"}},
        {"an Iranian without a national code", ListLayout::Layout1,
         [](ListContents& l) { second(l)["PER_NATCOD"] = std::string(); }, nullptr, {"national-code-missing@2:PER_NATCOD"}},
        {"a foreign worker's code is not held to the check digit", ListLayout::Layout1,
         [](ListContents& l) {
             // A code that fails its check digit passes once the nationality is not Iranian, so
             // this case expects nothing.
             second(l)["PER_NATCOD"] = std::string("1234567890");
             second(l)["DSW_NAT"] = iranSystem("افغاني");
         },
         nullptr, {}},
        {"insurance number of zeros", ListLayout::Layout1,
         [](ListContents& l) { second(l)["DSW_ID1"] = std::string("00000000"); }, nullptr,
         {"insurance-number-missing@2:DSW_ID1"}},
        {"blank insurance number", ListLayout::Layout0, [](ListContents& l) { second(l)["DSW_ID1"] = std::string("  "); },
         nullptr, {"insurance-number-missing@2:DSW_ID1"}},
        {"a date that is no date", ListLayout::Layout1,
         [](ListContents& l) {
             // Month 13 and day 99 make no date, and seven digits make none either. Both rows are
             // flagged, and the set comparison ignores their order.
             second(l)["DSW_SDATE"] = std::string("14021399");
             second(l)["DSW_IDATE"] = std::string("1390011");
         },
         nullptr, {"date-invalid@2:DSW_IDATE", "date-invalid@2:DSW_SDATE"}},
        {"Esfand 30 only in a leap year", ListLayout::Layout1,
         [](ListContents& l) {
             l.workers[0]["DSW_BDATE"] = std::string("13991230");  // 1399 is a leap year
             second(l)["DSW_BDATE"] = std::string("14001230");
         },
         nullptr, {"date-invalid@2:DSW_BDATE"}},
        {"blank and zero dates mean no date", ListLayout::Layout0,
         [](ListContents& l) {
             // All-zero start and end dates count as empty, so no date-invalid or end-before-start
             // finding is made.
             second(l)["DSW_SDATE"] = std::string("00000000");
             second(l)["DSW_EDATE"] = std::string("00000000");
         },
         nullptr, {}},
        {"end date before start date", ListLayout::Layout1,
         [](ListContents& l) {
             // Leaving on 1402/05/01, before the start on 1402/05/10.
             second(l)["DSW_SDATE"] = std::string("14020510");
             second(l)["DSW_EDATE"] = std::string("14020501");
         },
         nullptr, {"end-before-start@2:DSW_EDATE"}},
        {"start date after the list's month", ListLayout::Layout1,
         [](ListContents& l) {
             l.workers[0]["DSW_SDATE"] = std::string("14030730");  // within the month
             // Month 7 of 1403 has 30 days, so row 1's day 30 is inside the month and only row 2's
             // first day of month 8 is flagged.
             second(l)["DSW_SDATE"] = std::string("14030801");
         },
         nullptr, {"start-after-list-month@2:DSW_SDATE"}},
        {"blank birth date", ListLayout::Layout1,
         [](ListContents& l) {
             // A zero-filled birth date and an empty one are both reported as missing.
             l.workers[0]["DSW_BDATE"] = std::string("00000000");
             second(l)["DSW_BDATE"] = std::string();
         },
         nullptr, {"birth-date-missing@1:DSW_BDATE", "birth-date-missing@2:DSW_BDATE"}},
        {"days beyond the month and below zero", ListLayout::Layout1,
         [](ListContents& l) {
             // setAmounts keeps the amounts consistent, so only the days rule fires: 31 exceeds
             // the 30 days of month 7, and -1 is below zero.
             setAmounts(l.workers[0], 31, 3'000'000, 0);
             setAmounts(second(l), -1, 3'000'000, 0);
         },
         nullptr, {"days-out-of-range@1:DSW_DD", "days-out-of-range@2:DSW_DD"}},
        {"sex neither man nor woman", ListLayout::Layout1, [](ListContents& l) { second(l)["DSW_SEX"] = iranSystem("م"); },
         nullptr, {"sex-invalid@2:DSW_SEX"}},
        {"forbidden characters in decoded texts", ListLayout::Layout1,
         [](ListContents& l) {
             // Forbidden characters are found in plain text fields (the tab) and in decoded Iran
             // System texts alike. The header's DSK_NAME is planted after the totals are set.
             l.workers[0]["DSW_IDNO"] = std::string("12\t34");
             second(l)["DSW_FNAME"] = iranSystem("علي \"رضا\"");
             l.workers[2]["DSW_OCP"] = iranSystem("كارگر & راننده");
         },
         [](FieldValues& h) { h["DSK_NAME"] = iranSystem("شركت <نمونه>"); },
         {"forbidden-character@-:DSK_NAME", "forbidden-character@1:DSW_IDNO", "forbidden-character@2:DSW_FNAME",
          "forbidden-character@3:DSW_OCP"}},
        {"row fields that differ from the header", ListLayout::Layout1,
         [](ListContents& l) {
             l.workers[0]["DSW_ID"] = std::string("9999999999");
             // The fixture sets today to 1404, so the two-digit year 3 reads as 1403 and matches
             // the header.
             l.workers[0]["DSW_YY"] = std::int64_t{3};  // the same year, written with two digits
             second(l)["DSW_MM"] = std::int64_t{8};
             l.workers[2]["DSW_LISTNO"] = std::string("02");
         },
         nullptr, {"differs-from-header@1:DSW_ID", "differs-from-header@2:DSW_MM", "differs-from-header@3:DSW_LISTNO"}},
        {"repeated national code and insurance number", ListLayout::Layout1,
         [](ListContents& l) {
             // Row 3 repeats row 1's national code and row 2's insurance number. Only the later
             // row is reported; the first row holding a code stays clean.
             l.workers[2]["PER_NATCOD"] = l.workers[0]["PER_NATCOD"];
             l.workers[2]["DSW_ID1"] = second(l)["DSW_ID1"];
         },
         nullptr, {"national-code-repeated@3:PER_NATCOD", "insurance-number-repeated@3:DSW_ID1"}},
        {"insurable total that is not wages plus benefits", ListLayout::Layout1,
         [](ListContents& l) {
             // DSW_MASH is raised by 100 and DSW_TOTL and DSW_BIME are made to follow it, so only
             // the sum of wages plus benefits disagrees.
             second(l)["DSW_MASH"] = std::get<std::int64_t>(second(l)["DSW_MASH"]) + 100;
             second(l)["DSW_TOTL"] = second(l)["DSW_MASH"];
             second(l)["DSW_BIME"] = roundedRatio(std::get<std::int64_t>(second(l)["DSW_MASH"]), 7, 100);
         },
         nullptr, {"insurable-total-mismatch@2:DSW_MASH"}},
        {"total below the insurable total", ListLayout::Layout1,
         [](ListContents& l) { second(l)["DSW_TOTL"] = std::get<std::int64_t>(second(l)["DSW_MASH"]) - 1; }, nullptr,
         {"total-below-insurable@2:DSW_TOTL"}},
        {"header totals and count that the rows do not add up to", ListLayout::Layout1, nullptr,
         [](FieldValues& h) {
             // There are three rows against a count of 4, a DSK_TMAH one over the sum, and a
             // zeroed DSK_TKOSO. Each gives its own header finding without a row.
             h["DSK_NUM"] = std::int64_t{4};
             h["DSK_TMAH"] = std::get<std::int64_t>(h["DSK_TMAH"]) + 1;
             h["DSK_TKOSO"] = std::int64_t{0};
         },
         {"header-total-mismatch@-:DSK_NUM", "header-total-mismatch@-:DSK_TMAH", "header-total-mismatch@-:DSK_TKOSO"}},
        {"blank job code", ListLayout::Layout1, [](ListContents& l) { second(l)["DSW_JOB"] = std::string(); }, nullptr,
         {"job-code-missing@2:DSW_JOB"}},
        {"insured share that is not 7 %", ListLayout::Layout1,
         [](ListContents& l) { second(l)["DSW_BIME"] = std::get<std::int64_t>(second(l)["DSW_BIME"]) + 1; }, nullptr,
         {"insured-share-mismatch@2:DSW_BIME"}},
        {"monthly wage off by more than a rial a day", ListLayout::Layout1,
         [](ListContents& l) {
             // off rebuilds a 30-day row at 3,000,000 a day and moves the monthly wage by `by`.
             // One rial a day over 30 days allows a difference of 30, so -30 passes and 31 is
             // flagged.
             const auto off = [](FieldValues& row, std::int64_t by) {
                 setAmounts(row, 30, 3'000'000, 1'000'000);
                 const std::int64_t monthly = 90'000'000 + by;
                 row["DSW_MAH"] = monthly;
                 row["DSW_MASH"] = monthly + 1'000'000;
                 row["DSW_TOTL"] = monthly + 1'000'000;
                 row["DSW_BIME"] = roundedRatio(monthly + 1'000'000, 7, 100);
             };
             off(l.workers[0], -30);  // within the rounding of the daily wage
             off(second(l), 31);
         },
         nullptr, {"monthly-wage-mismatch@2:DSW_MAH"}},
        {"daily wage below the year's minimum, insurable wage above its ceiling", ListLayout::Layout1,
         [](ListContents& l) {
             // Row 1's daily wage is one rial under the 2,388,728 that the product in the comment
             // below is built on. On row 2 the one-rial benefit is what carries the insurable wage
             // over the ceiling.
             setAmounts(l.workers[0], 30, 2'388'727, 0);
             setAmounts(second(l), 30, 16'721'096, 1);  // 7 × 2 388 728 × 30 is 501 633 880
             setAmounts(l.workers[2], 0, 0, 5'000'000);  // no days: neither limit applies
         },
         nullptr, {"daily-wage-below-minimum@1:DSW_ROOZ", "insurable-above-ceiling@2:DSW_MASH"}},
        {"no minimum for a year the table lacks", ListLayout::Layout1,
         [](ListContents& l) {
             // The header and every row are moved to 1399 together, so no differs-from-header
             // finding appears. A 1,000 daily wage is then not held to any minimum.
             for (FieldValues& row : l.workers) row["DSW_YY"] = std::int64_t{1399};
             setAmounts(second(l), 30, 1'000, 0);
         },
         [](FieldValues& h) { h["DSK_YY"] = std::int64_t{1399}; }, {}},
        {"seniority base inside the monthly wage, allowance above the benefits", ListLayout::Layout1,
         [](ListContents& l) {
             // 94,000 a day is added into the monthly wage for 30 days, and the total, insurable
             // total and share are rebuilt on it. A 500,000 spouse allowance lies within the
             // 1,000,000 in benefits.
             for (FieldValues& row : l.workers) {
                 row["DSW_INC"] = std::int64_t{94'000};
                 row["DSW_MAH"] = std::get<std::int64_t>(row["DSW_MAH"]) + 94'000 * 30;
                 row["DSW_MASH"] = std::get<std::int64_t>(row["DSW_MAH"]) + 1'000'000;
                 row["DSW_TOTL"] = row["DSW_MASH"];
                 row["DSW_BIME"] = roundedRatio(std::get<std::int64_t>(row["DSW_MASH"]), 7, 100);
                 row["DSW_SPOUSE"] = std::string("500000");
             }
             // Row 2's 1,000,001 exceeds its 1,000,000 in benefits by one. Row 3's "5OO" holds
             // letters and is not a number.
             second(l)["DSW_SPOUSE"] = std::string("1000001");
             l.workers[2]["DSW_SPOUSE"] = std::string("5OO");
         },
         [](FieldValues& h) {
             // 94,000 × 30 × 3 is 8,460,000. The spouse total leaves out row 3's unreadable
             // amount, and no header mismatch is expected, so that amount counts as 0 in the sum.
             h["DSK_INC"] = std::int64_t{94'000 * 30 * 3};
             h["DSK_SPOUSE"] = std::int64_t{500'000 + 1'000'001};
         },
         {"spouse-above-benefits@2:DSW_SPOUSE", "amount-not-a-number@3:DSW_SPOUSE"}, todaysColumns},
        {"today's totals that the rows do not add up to", ListLayout::Layout1,
         [](ListContents& l) {
             // The rows sum to 750,000, so DSK_SPOUSE agrees. No row sets DSW_INC, so a DSK_INC of
             // 1 is the only mismatch.
             for (FieldValues& row : l.workers) row["DSW_SPOUSE"] = std::string("250000");
         },
         [](FieldValues& h) {
             h["DSK_INC"] = std::int64_t{1};
             h["DSK_SPOUSE"] = std::int64_t{750'000};
         },
         {"header-total-mismatch@-:DSK_INC"}, todaysColumns},
        {"unemployment share below 3 % while the rate is 30", ListLayout::Layout1, nullptr,
         [](FieldValues& h) { h["DSK_BIC"] = std::get<std::int64_t>(h["DSK_BIC"]) - 1; },
         {"unemployment-total-mismatch@-:DSK_BIC"}},
        {"unemployment share not kept under another rate", ListLayout::Layout1, nullptr,
         [](FieldValues& h) {
             // With a rate of 23, a zero unemployment total draws no finding.
             h["DSK_RATE"] = std::int64_t{23};
             h["DSK_BIC"] = std::int64_t{0};
         },
         {}},
        {"blanks the insurer accepts", ListLayout::Layout1,
         [](ListContents& l) {
             // A blank father name and a zero issue date are reported, as notes (see the
             // sample-lists test), not left unnoticed.
             second(l)["DSW_DNAME"] = std::string();
             second(l)["DSW_IDATE"] = std::string("00000000");
         },
         nullptr, {"father-name-blank@2:DSW_DNAME", "issue-date-blank@2:DSW_IDATE"}},
        {"rules of fields layout 0 lacks do not run", ListLayout::Layout0,
         [](ListContents& l) {
             // The same code in all three rows would count as repeated in layout 1. Here the
             // column is written, yet no national-code rule runs and only the blank sex is found.
             for (FieldValues& row : l.workers) row["PER_NATCOD"] = std::string("1111111111");
             second(l)["DSW_SEX"] = std::string();
         },
         nullptr, {"sex-invalid@2:DSW_SEX"},
         [](ListFileShape& shape) { shape.extraWorkerColumns = {{"PER_NATCOD", dataset::ftString, 10}}; }},
        {"a list month outside the year", ListLayout::Layout1,
         [](ListContents& l) {
             // Rows and header carry the same month 13, so only the header's month is reported and
             // nothing differs from the header.
             for (FieldValues& row : l.workers) row["DSW_MM"] = std::int64_t{13};
         },
         [](FieldValues& h) { h["DSK_MM"] = std::int64_t{13}; }, {"list-month-invalid@-:DSK_MM"}},
    };
    return cases;
}

// Pins today to 1404/09/01 for each test, through encodePersianDate's double date. That year
// decides how two-digit years such as the one planted for row 1 are read.
class ListCheckTest : public ::testing::Test {
protected:
    // Two-digit years read as this century's.
    ScopedListToday today{[] {
        double date = 0;
        calendar::encodePersianDate(1404, 9, 1, date);
        return date;
    }()};
};

TEST_F(ListCheckTest, EachRuleFindsItsPlantedFault) {
    for (const PlantedFault& c : plantedFaults()) {
        SCOPED_TRACE(c.rule);
        TempFolder folder;
        ListContents list = baseList();
        ListFileShape shape{.layout = c.layout};
        if (c.shape) c.shape(shape);
        // Layout 0 lacks the birth date and the job code, and lacks the national code too unless
        // the case's shape writes that column back.
        if (c.layout == ListLayout::Layout0) {
            for (FieldValues& row : list.workers) {
                for (const char* field : {"DSW_BDATE", "DSW_JOB"}) row.erase(field);
                if (!c.shape) row.erase("PER_NATCOD");
            }
        }
        if (c.rows) c.rows(list);
        // The totals are set between the two planting steps. Row faults therefore flow into the
        // totals, and a header fault planted earlier would be overwritten.
        setHeaderTotals(list);
        if (c.header) c.header(list.header);
        writeListFiles(folder.folder(), shape, list.header, list.workers);

        const std::vector<Finding> findings = checkList(filesIn(folder), c.layout);
        EXPECT_EQ(asSet(described(findings)), asSet(c.expected));
    }
}

TEST_F(ListCheckTest, FindingsCarryTheirSeverityWorkerAndFiguresInPersian) {
    TempFolder folder;
    ListContents list = baseList();
    // Thirty-one days at 3,000,000 with no benefits give 93,000,000. The share at 7 % is
    // 6,510,000, so adding 5 makes it 6,510,005.
    setAmounts(second(list), 31, 3'000'000, 0);
    second(list)["DSW_BIME"] = std::get<std::int64_t>(second(list)["DSW_BIME"]) + 5;
    second(list)["DSW_DNAME"] = std::string();
    setHeaderTotals(list);
    // The header's grand total of 123 is set after the totals, so it no longer matches the rows.
    list.header["DSK_TTOTL"] = std::int64_t{123};
    writeListFiles(folder.folder(), {}, list.header, list.workers);

    const std::vector<Finding> findings = checkList(filesIn(folder), ListLayout::Layout1);
    // Four findings: the blank father name, the days, the share and the header total.
    ASSERT_EQ(findings.size(), 4u);
    const std::string name = codecs::iranSystemToUnicode(std::get<std::string>(second(list)["DSW_FNAME"])) + " " +
                             codecs::iranSystemToUnicode(std::get<std::string>(second(list)["DSW_LNAME"]));
    // A row's identity before its amounts; rows in file order, the header's totals after them.
    EXPECT_EQ(findings[0].severity, Severity::Note);
    EXPECT_EQ(findings[0].code, "father-name-blank");
    EXPECT_EQ(findings[0].workerName, name);
    EXPECT_EQ(findings[1].severity, Severity::Error);
    EXPECT_EQ(findings[1].message, "كاركرد 31 روز است؛ كاركرد بايد از 0 تا 30 روز باشد");
    EXPECT_EQ(findings[1].workerName, name);
    EXPECT_EQ(findings[2].severity, Severity::Warning);
    EXPECT_EQ(findings[2].message, "سهم بيمه شده 6510005 است، ولي 7 درصد جمع مشمول 6510000 مي شود");
    // The header finding has no row and an empty worker name.
    EXPECT_EQ(findings[3].row, std::nullopt);
    EXPECT_EQ(findings[3].workerName, "");
    // Rows 1 and 3 each hold 91,000,000 and row 2 holds 93,000,000, so together they make
    // 275,000,000.
    const std::string rows = std::to_string(2 * (90'000'000 + 1'000'000) + 93'000'000);
    EXPECT_EQ(findings[3].message,
              "جمع دستمزد و مزاياي ماهانه مشمول و غير مشمول در سرليست 123 است، ولي رديف ها " + rows + " مي شوند");
}

// Dates in messages read as the grid shows them; one that is no date is shown as stored.
TEST_F(ListCheckTest, MessagesShowDatesAsTheGridDoes) {
    TempFolder folder;
    ListContents list = baseList();
    // The worker starts on 1403/08/10, after the list's month 1403/07, and leaves on 1403/08/01.
    // The issue date has month 13.
    second(list)["DSW_SDATE"] = std::string("14030810");
    second(list)["DSW_EDATE"] = std::string("14030801");
    second(list)["DSW_IDATE"] = std::string("13991313");
    setHeaderTotals(list);
    writeListFiles(folder.folder(), {}, list.header, list.workers);
    std::vector<std::string> messages;
    for (const Finding& f : checkList(filesIn(folder), ListLayout::Layout1)) messages.push_back(f.message);
    // This is compared as a vector, so the order counts: the issue date first, then the end date,
    // then the start date.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "تاريخ صدور «1399/13/13» تاريخ درستي نيست",
                            "تاريخ ترك كار 1403/08/01 پيش از تاريخ شروع بكار 1403/08/10 است",
                            "تاريخ شروع بكار 1403/08/10 بعد از ماه ليست (1403/07) است",
                        }));
}

// The lists of today's layouts as the insurer accepts them: blanks it accepts are notes, and
// nothing else is found.
TEST_F(ListCheckTest, TodaysLayoutsAndTheSamplesHaveNoErrorsOrWarnings) {
    // The source tree's root, given as a string by the build.
    const std::string source = TARNWELL_SOURCE_DIR;
    const std::string lists[] = {
        source + "/tests/fixtures/list-1404-template-layout/DSKWOR00.DBF",
        source + "/tests/fixtures/list-1403-insurer-program-layout/dskkar00.dbf",
        source + "/samples/layout1/DSKKAR00.DBF",
        source + "/samples/layout0/DSKWOR00.DBF",
        source + "/samples/today/DSKWOR00.DBF",
    };
    for (const std::string& file : lists) {
        SCOPED_TRACE(file);
        ListDocument document;
        // Each fixture opens by a single file of its pair, some named in lower case. openListFiles
        // then yields both files of the document, and layout() gives the layout it found.
        openListFile(document, file);
        int notes = 0;
        for (const Finding& f : checkList(openListFiles(document), *document.layout())) {
            if (f.severity == Severity::Note) {
                // Only these two blank codes may appear, and only as notes. Any error or warning
                // fails the test with its row and message.
                EXPECT_TRUE(f.code == "issue-date-blank" || f.code == "father-name-blank") << f.code;
                ++notes;
            } else {
                ADD_FAILURE() << f.code << " row " << f.row.value_or(0) << " " << f.field << ": " << f.message;
            }
        }
        // The fixtures must each yield at least one note. The samples may have none.
        if (file.find("fixtures") != std::string::npos) EXPECT_GT(notes, 0);
    }
}

// The generator makes lists a clerk could hand in, in every layout and year.
TEST_F(ListCheckTest, GeneratedListsHaveNothingToFind) {
    // Four shapes of 300 workers each, across two layouts and two column sets and across the years
    // 1401, 1403 and 1404.
    const SampleListOptions lists[] = {
        {.layout = ListLayout::Layout1, .workers = 300, .seed = 21, .year = 1403, .month = 12},
        {.layout = ListLayout::Layout0, .workers = 300, .seed = 22, .year = 1401, .month = 1},
        {.columns = ListColumns::Template1403, .workers = 300, .seed = 23, .year = 1404, .month = 7},
        {.columns = ListColumns::InsurerProgram, .workers = 300, .seed = 24, .year = 1403, .month = 12},
    };
    for (const SampleListOptions& options : lists) {
        SCOPED_TRACE(options.seed);
        TempFolder folder;
        writeSampleList(folder.folder(), options);
        ListDocument document;
        openListFile(document, folder.file("DSKWOR00.DBF"));
        // The described findings are compared with an empty vector, so any finding shows up in the
        // failure.
        EXPECT_EQ(described(checkList(openListFiles(document), *document.layout())), std::vector<std::string>{});
    }
}

// The stand-in for another program's list: the defects that program writes are found, and
// nothing is made of the unemployment total under its shifted DSK_RATE.
TEST_F(ListCheckTest, FindsTheKnownDefectsOfAnotherProgramsList) {
    ListDocument document;
    openListFile(document, std::string(TARNWELL_SOURCE_DIR) + "/tests/fixtures/list-other-program/DSKKAR00.DBF");
    std::vector<std::string> errors;
    for (const Finding& f : checkList(openListFiles(document), *document.layout())) {
        if (f.severity == Severity::Error) errors.push_back(std::string(f.code) + "@" + f.field);
        // No finding of any severity may name DSK_BIC, whatever the rate field holds.
        EXPECT_NE(f.field, "DSK_BIC");
    }
    // Exactly these two errors, in this order. Warnings and notes are not counted.
    EXPECT_EQ(errors, (std::vector<std::string>{"days-out-of-range@DSW_DD", "header-total-mismatch@DSK_TKOSO"}));
}

// Sliced or whole, the check finds the same; a file written between two slices starts it again.
TEST_F(ListCheckTest, ASliceAtATimeFindsWhatTheWholePassFinds) {
    TempFolder folder;
    ListContents list = generateSampleList({.workers = 40, .seed = 3});
    // Row 6 gets a blank sex and row 34 repeats row 3's insurance number. The day total is spoiled
    // after the totals are set, which gives at least three findings.
    list.workers[5]["DSW_SEX"] = std::string();
    list.workers[33]["DSW_ID1"] = list.workers[2]["DSW_ID1"];
    setHeaderTotals(list);
    list.header["DSK_TDD"] = std::int64_t{1};
    writeListFiles(folder.folder(), {}, list.header, list.workers);
    const std::vector<std::string> whole = described(checkList(filesIn(folder), ListLayout::Layout1));
    ASSERT_GE(whole.size(), 3u);

    std::vector<Finding> sliced;
    int restarts = 0;
    // Each finding reaches the callback as it is found. onRestart lets the test drop what it
    // gathered before a restart.
    ListCheck check(filesIn(folder), ListLayout::Layout1, CheckScope::WholeList,
                    [&](const Finding& f) { sliced.push_back(f); });
    check.onRestart = [&] {
        ++restarts;
        sliced.clear();
    };
    int slices = 0;
    // advance returns true once the pass is done. Forty records in slices of 7 give five
    // unfinished calls, at 7, 14, 21, 28 and 35 records, and the sixth call finishes.
    while (!check.advance(7)) {
        ++slices;
        EXPECT_EQ(check.recordsChecked(), std::min(7 * slices, 40));
    }
    EXPECT_EQ(slices, 5);
    // Same findings in the same order as the whole pass, and no restart.
    EXPECT_EQ(described(sliced), whole);
    EXPECT_EQ(restarts, 0);

    // The list changes between two slices: what was found of the old rows is dropped.
    ListCheck again(filesIn(folder), ListLayout::Layout1, CheckScope::WholeList,
                    [&](const Finding& f) { sliced.push_back(f); });
    again.onRestart = [&] {
        ++restarts;
        sliced.clear();
    };
    // Drops what the first sliced pass left, so only the second check's findings count.
    sliced.clear();
    // The first ten records are already checked, row 6's blank sex among them.
    ASSERT_FALSE(again.advance(10));
    {
        ListDocument document;
        // A separate document writes a valid sex into the sixth worker and posts it, changing the
        // workers file between two slices. The braces close that document before the check goes
        // on.
        document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
        dataset::DataSet& worker = *document.workerTable();
        worker.first();
        worker.moveBy(5);
        worker.edit();
        worker.fieldByName("DSW_SEX").setText("زن");
        worker.post();
    }
    // run finishes the pass. It restarts once on the changed file, and onRestart clears what was
    // found. Row 6's sex finding, collected before the change, is gone from the result.
    again.run();
    EXPECT_EQ(restarts, 1);
    std::vector<std::string> expected = whole;
    std::erase(expected, "sex-invalid@6:DSW_SEX");
    EXPECT_EQ(described(sliced), expected);
}

TEST_F(ListCheckTest, TheHeaderTotalsScopeLooksOnlyAtTheTotals) {
    TempFolder folder;
    ListContents list = baseList();
    second(list)["DSW_SEX"] = std::string();
    setHeaderTotals(list);
    // The header's insured-share total and unemployment total are both spoiled after the totals
    // are set.
    list.header["DSK_TBIME"] = std::int64_t{5};
    list.header["DSK_BIC"] = std::int64_t{5};
    writeListFiles(folder.folder(), {}, list.header, list.workers);
    // In this scope the row's blank sex goes unreported, and so does the DSK_BIC change; only the
    // DSK_TBIME total is found.
    EXPECT_EQ(described(checkList(filesIn(folder), ListLayout::Layout1, CheckScope::HeaderTotals)),
              std::vector<std::string>{"header-total-mismatch@-:DSK_TBIME"});
}

TEST_F(ListCheckTest, AHeaderWithoutARowIsAnError) {
    TempFolder folder;
    ListContents list = baseList();
    setHeaderTotals(list);
    writeListFiles(folder.folder(), {}, list.header, list.workers);
    // The header file is written again with no records, so the workers file stays but the header
    // has no row. The only finding has neither row nor field.
    writeListTable(folder.folder(), "DSKKAR00.DBF", {}, ListTable::Header, 0, [](int, FieldValues&) {});
    EXPECT_EQ(described(checkList(filesIn(folder), ListLayout::Layout1)),
              std::vector<std::string>{"header-missing@-:"});
}

}  // namespace
}  // namespace editor::test
