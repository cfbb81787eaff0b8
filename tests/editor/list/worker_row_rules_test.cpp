// The worker row rules, driven through the dataset as the worker grid drives them (assigning
// field text), on generated lists in temporary folders. After every scenario that writes, the
// header read back by python3-dbfread equals the sums recomputed from the worker file.
#include <gtest/gtest.h>

#include <optional>

#include "calendar/persian_date.h"

#include "codecs/iran_system.h"
#include "codecs/national_code.h"
#include "dbf/dbf_error.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_year.h"
#include "editor/list/worker_row_rules.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

// A list whose first worker row has exactly these amounts.
ListContents listWithRow(std::int64_t days, std::int64_t daily, std::int64_t benefits, std::int64_t nonInsurable,
                         int rate = 30) {
    // Only the first of three generated rows is overwritten; the other two keep the generator's
    // amounts.
    ListContents list = generateSampleList({.workers = 3, .rate = rate});
    FieldValues& row = list.workers[0];
    // The amounts form one chain: monthly is days times daily, the insurable total adds benefits,
    // and the grand total adds the non-insurable part. For 30 days at 500000 that is 15000000
    // monthly and, with no benefits, a 7 % share of 1050000.
    const std::int64_t monthly = days * daily;
    row["DSW_DD"] = days;
    row["DSW_ROOZ"] = daily;
    row["DSW_MAH"] = monthly;
    row["DSW_MAZ"] = benefits;
    row["DSW_MASH"] = monthly + benefits;
    row["DSW_TOTL"] = monthly + benefits + nonInsurable;
    // Integer division truncates here, unlike the rules' half-to-even rounding; the tests pass
    // amounts whose 7 % is whole, so the two agree.
    row["DSW_BIME"] = (monthly + benefits) * 7 / 100;
    return list;
}

// Reads a field as a 64-bit integer, wide enough for the twelve-digit money columns.
std::int64_t value(const dataset::DataSet& table, const char* name) { return table.fieldByName(name).asLargeInt(); }

class WorkerRowRules : public ::testing::Test {
protected:
    // The worker and header tables of the list opened into document; tests that need layout zero
    // open their own document.
    dataset::DbfTable& worker() { return document.DSKWOR1; }
    dataset::DbfTable& header() { return document.DSKKAR1; }
    // Reads the files on disk, not the dataset, so only what was posted or written counts, and the
    // tests expect the string consistent. expectedBic is passed through for tests whose
    // unemployment share moved DSK_BIC.
    std::string check(long long expectedBic = 0) { return checkTotalsIndependently(folder.folder(), expectedBic); }

    TempFolder folder;
    GridRecorder grids;
    // Built with the recorder so that grid requests made by the rules, such as moving focus, can
    // be inspected.
    ListDocument document{&grids};
};

TEST_F(WorkerRowRules, DaysAreClampedToTheMonth) {
    struct Case {
        int month;
        std::optional<int> year;  // as stored; none for a blank year
        int typed;
        int kept;
    };
    // 1403 is a leap year of the Persian calendar, 1402 is not. Lists since 1400 store two
    // digits: in 1404, 3 is 1403 and 2 is 1402. A blank year cuts no days.
    const ScopedListToday today(calendar::persianDateOrDefault(1404, 7, 1));
    // Worked cases: month 12 of 1402 keeps 29 of 35 typed days and of 1403 keeps 30; months 3 and
    // 8 keep 31 and 30; a negative count becomes 0. Stored years 3 and 2 keep 30 and 29, as 1403
    // and 1402 do.
    const Case cases[] = {
        {3, 1403, 35, 31}, {8, 1403, 35, 30}, {12, 1402, 35, 29}, {12, 1403, 35, 30},
        {6, 1402, 31, 31}, {12, 1402, 29, 29}, {7, 1403, -4, 0},  {0, 1403, 40, 31},
        {12, 3, 30, 30},   {12, 2, 30, 29},    {12, 0, 30, 29},   {12, 99, 30, 30},
        {12, std::nullopt, 30, 30},
        // Typed numbers wider than the two-digit column are clamped as well, not emptied.
        {7, 1403, 100, 30}, {1, 1403, 100, 31}, {12, 2, 100, 29}, {7, 1403, -10, 0},
    };
    // One worker is enough: each case edits that row and cancels it, so the final check shows that
    // none of the clamping reached the files.
    openList(document, folder, generateSampleList({.workers = 1}));
    for (const Case& c : cases) {
        worker().edit();
        worker().fieldByName("DSW_MM").setAsInteger(c.month);
        if (c.year)
            worker().fieldByName("DSW_YY").setAsInteger(*c.year);
        else
            worker().fieldByName("DSW_YY").clear();
        // Text is assigned as the grid does, so the clamp runs on this assignment and its result
        // is read back before the cancel.
        worker().fieldByName("DSW_DD").setText(std::to_string(c.typed));
        EXPECT_EQ(worker().fieldByName("DSW_DD").asInteger(), c.kept)
            << c.month << "/" << c.year.value_or(-1) << " " << c.typed;
        worker().cancel();
    }
    EXPECT_EQ(check(), "consistent");
}

TEST_F(WorkerRowRules, NewRowDerivesFromTheDailyWageAndBooksTheHeader) {
    // Rate 30 books a 3 % unemployment share into DSK_BIC and rate 25 books none, as the last
    // header expectation shows.
    for (const int rate : {30, 25}) {
        SCOPED_TRACE(rate);
        openList(document, folder, generateSampleList({.workers = 2, .rate = rate}));
        const std::int64_t bic = value(header(), "DSK_BIC");
        // Header totals before the append, so each expectation below is the change the new row
        // made.
        const std::int64_t before[] = {value(header(), "DSK_TDD"),  value(header(), "DSK_TROOZ"),
                                       value(header(), "DSK_TMAH"), value(header(), "DSK_TMASH"),
                                       value(header(), "DSK_TTOTL"), value(header(), "DSK_TBIME"),
                                       value(header(), "DSK_TKOSO")};
        worker().append();
        worker().fieldByName("DSW_DD").setText("30");
        // 30 days at 500000 give 15000000 monthly; with no benefits or non-insurable part the
        // insurable and grand totals equal it, and its 7 % is 1050000.
        worker().fieldByName("DSW_ROOZ").setText("500000");
        EXPECT_EQ(value(worker(), "DSW_MAH"), 15000000);
        EXPECT_EQ(value(worker(), "DSW_MASH"), 15000000);
        EXPECT_EQ(value(worker(), "DSW_TOTL"), 15000000);
        EXPECT_EQ(value(worker(), "DSW_BIME"), 1050000);
        EXPECT_EQ(value(header(), "DSK_TDD"), before[0] + 30);
        EXPECT_EQ(value(header(), "DSK_TROOZ"), before[1] + 500000);
        EXPECT_EQ(value(header(), "DSK_TMAH"), before[2] + 15000000);
        EXPECT_EQ(value(header(), "DSK_TMASH"), before[3] + 15000000);
        EXPECT_EQ(value(header(), "DSK_TTOTL"), before[4] + 15000000);
        EXPECT_EQ(value(header(), "DSK_TBIME"), before[5] + 1050000);
        // DSK_TKOSO rises by 3000000, which is 20 % of the 15000000 insurable total.
        EXPECT_EQ(value(header(), "DSK_TKOSO"), before[6] + 3000000);
        // 3 % of 15000000 is 450000.
        EXPECT_EQ(value(header(), "DSK_BIC"), rate == 30 ? bic + 450000 : bic);
        EXPECT_EQ(header().state(), dataset::dsBrowse) << "the header is posted on every money change";
        // A share typed by hand on a new row is computed again.
        worker().fieldByName("DSW_BIME").setText("1");
        EXPECT_EQ(value(worker(), "DSW_BIME"), 1050000);
        // Fills the fields post demands, so the post succeeds and the check can read the new row
        // from disk.
        typeRequiredFields(worker());
        worker().post();
        // bic is the value read before the append, handed to the independent check.
        EXPECT_EQ(check(bic), "consistent");
    }
}

TEST_F(WorkerRowRules, SharesRoundHalvesToTheEvenNeighbour) {
    struct Case {
        const char* daily;
        std::int64_t insured;       // 7 %
        std::int64_t unemployment;  // 3 % booked into DSK_BIC
    };
    // For one day at 50, the 7 % share is 3.5, rounded to 4, and the 3 % is 1.5, rounded to 2. At
    // 150 they are 10.5 and 4.5, rounded down to 10 and 4, so halves are not always rounded up.
    const Case cases[] = {{"50", 4, 2}, {"150", 10, 4}, {"250", 18, 8}};  // 3.5, 10.5, 17.5; 1.5, 4.5, 7.5
    openList(document, folder, generateSampleList({.workers = 1}));
    for (const Case& c : cases) {
        const std::int64_t bic = value(header(), "DSK_BIC");
        worker().append();
        worker().fieldByName("DSW_DD").setText("1");
        // One day keeps the insurable total equal to the daily wage, so the shares are plain
        // fractions of the typed number.
        worker().fieldByName("DSW_ROOZ").setText(c.daily);
        EXPECT_EQ(value(worker(), "DSW_BIME"), c.insured) << c.daily;
        EXPECT_EQ(value(header(), "DSK_BIC"), bic + c.unemployment) << c.daily;
        typeRequiredFields(worker());
        worker().post();
    }
    EXPECT_EQ(check(), "consistent");
}

TEST_F(WorkerRowRules, ExistingRowDerivesFromTheInsuredShare) {
    openList(document, folder, listWithRow(30, 500000, 0, 0));
    // The share stays fixed through the edits below, and on an existing row the other amounts are
    // worked back from it.
    ASSERT_EQ(value(worker(), "DSW_BIME"), 1050000);
    const std::int64_t days = value(header(), "DSK_TDD");
    const std::int64_t daily = value(header(), "DSK_TROOZ");

    worker().edit();
    // The share stays 1050000; 1050000 / 7 % is 15000000 insurable, which over 20 days is 750000 a
    // day. The header loses 10 days and gains 250000, the difference from the old 500000 daily
    // wage.
    worker().fieldByName("DSW_DD").setText("20");
    EXPECT_EQ(value(worker(), "DSW_ROOZ"), 750000);
    EXPECT_EQ(value(worker(), "DSW_MAH"), 15000000);
    EXPECT_EQ(value(worker(), "DSW_MASH"), 15000000);
    EXPECT_EQ(value(worker(), "DSW_TOTL"), 15000000);
    EXPECT_EQ(value(worker(), "DSW_BIME"), 1050000);
    EXPECT_EQ(value(header(), "DSK_TDD"), days - 10);
    EXPECT_EQ(value(header(), "DSK_TROOZ"), daily + 250000);
    // A daily wage typed by hand is replaced while there are days.
    worker().fieldByName("DSW_ROOZ").setText("1");
    EXPECT_EQ(value(worker(), "DSW_ROOZ"), 750000);
    worker().post();
    EXPECT_EQ(check(), "consistent");

    worker().edit();
    // Benefits are set before the days go to zero, so the insurable total left is the benefits
    // alone.
    worker().fieldByName("DSW_MAZ").setText("300000");
    worker().fieldByName("DSW_DD").setText("0");
    // With zero days no daily wage can be derived, so it and the monthly wage are zero while the
    // benefits remain.
    EXPECT_EQ(value(worker(), "DSW_ROOZ"), 0);
    EXPECT_EQ(value(worker(), "DSW_MAH"), 0);
    EXPECT_EQ(value(worker(), "DSW_MASH"), 300000);
    worker().post();
    EXPECT_EQ(check(), "consistent");
}

TEST_F(WorkerRowRules, TheNonInsurablePartIsKept) {
    openList(document, folder, listWithRow(30, 500000, 0, 200000));
    // The 200000 gap between the grand and insurable totals is the non-insurable part the edits
    // must keep.
    ASSERT_EQ(value(worker(), "DSW_TOTL") - value(worker(), "DSW_MASH"), 200000);
    worker().edit();
    worker().fieldByName("DSW_MAZ").setText("1000000");
    worker().fieldByName("DSW_BIME").setText("2107000");  // the share leads on an existing row
    // 2107000 / 7 % is 30100000 insurable; minus 1000000 of benefits that is 29100000 monthly,
    // which over 30 days is 970000 a day. The grand total adds the kept 200000 for 30300000.
    EXPECT_EQ(value(worker(), "DSW_ROOZ"), 970000);
    EXPECT_EQ(value(worker(), "DSW_MASH"), 30100000);
    EXPECT_EQ(value(worker(), "DSW_TOTL"), 30300000);
    worker().post();
    EXPECT_EQ(check(), "consistent");
}

TEST_F(WorkerRowRules, AnAmountBeyondRangeFailsAndBooksNothing) {
    openList(document, folder, generateSampleList({.workers = 2}));
    worker().append();
    worker().fieldByName("DSW_DD").setText("30");
    // Read after the days are typed, so it is the header as it stands just before the failing
    // assignments.
    const std::int64_t daily = value(header(), "DSK_TROOZ");
    // Both files' bytes before the failures, to show that a refused assignment writes nothing to
    // disk.
    const std::string files = fileBytes(folder.file("DSKKAR00.DBF")) + fileBytes(folder.file("DSKWOR00.DBF"));
    struct Case {
        const char* typed;
        const char* message;
    };
    // In the second case 999999999999 times 30 days is 29999999999970, fourteen digits. The error
    // therefore names the monthly wage even though the daily column accepts the typed number.
    const Case cases[] = {
        {"999999999999999999", "999999999999999999 در «دستمزد روزانه» جا نمي شود؛ اين ستون 12 رقم دارد"},
        // Fits its own column, but thirty days of it do not fit the monthly wage's.
        {"999999999999", "29999999999970 در «دستمزد ماهانه» جا نمي شود؛ اين ستون 12 رقم دارد"},
    };
    for (const Case& c : cases) {
        try {
            worker().fieldByName("DSW_ROOZ").setText(c.typed);
            ADD_FAILURE() << c.typed << " was stored";
        } catch (const RowRuleError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(value(worker(), "DSW_ROOZ"), 0) << "the assignment itself is taken back";
        // No derived amount survives the refused assignment either.
        EXPECT_EQ(value(worker(), "DSW_MAH"), 0);
        EXPECT_EQ(value(header(), "DSK_TROOZ"), daily);
        EXPECT_EQ(fileBytes(folder.file("DSKKAR00.DBF")) + fileBytes(folder.file("DSKWOR00.DBF")), files);
    }
    // The appended row is abandoned, so the check sees only the two generated workers.
    worker().cancel();
    EXPECT_EQ(check(), "consistent");
}

TEST_F(WorkerRowRules, TwoChangesBookLikeOne) {
    // A second folder and document hold the same list from the same seed and receive a single
    // change; this document has no grid recorder.
    TempFolder other;
    ListDocument once;
    openList(document, folder, generateSampleList({.workers = 4, .seed = 7}));
    openList(once, other, generateSampleList({.workers = 4, .seed = 7}));
    for (ListDocument* d : {&document, &once}) {
        d->DSKWOR1.append();
        d->DSKWOR1.fieldByName("DSW_DD").setText("25");
    }
    // The first change must be booked and then fully undone by the second, leaving the header as
    // if only 523457 had been typed.
    document.DSKWOR1.fieldByName("DSW_ROOZ").setText("410000");
    document.DSKWOR1.fieldByName("DSW_ROOZ").setText("523457");
    once.DSKWOR1.fieldByName("DSW_ROOZ").setText("523457");
    // Every header field is compared as text, so any drift in totals, counts or shares is caught.
    for (int i = 0; i < header().fieldCount(); ++i) {
        EXPECT_EQ(header().field(i).asString(), once.DSKKAR1.field(i).asString()) << header().field(i).fieldName();
    }
}

TEST_F(WorkerRowRules, NationalCodesOfIraniansAreChecked) {
    ASSERT_TRUE(codecs::isValidNationalCode(kValidNationalCode, true));
    // Putting 0 in place of the last digit makes a wrong code; the ASSERT_FALSE guards against a
    // valid code that already ends in 0.
    const std::string wrongCheckDigit = std::string(kValidNationalCode).substr(0, 9) + "0";
    ASSERT_FALSE(codecs::isValidNationalCode(wrongCheckDigit, true));
    struct Case {
        const char* nationality;
        std::string code;
        bool refused;
    };
    // A wrong code is refused only for an Iranian; an Afghan worker keeps it, an empty code is
    // accepted, and a five-digit code is refused.
    const Case cases[] = {
        {"ايراني", wrongCheckDigit, true},   {"ايراني", kValidNationalCode, false},
        {"افغان", wrongCheckDigit, false},   {"ايراني", "", false},
        {"ايراني", "12345", true},
    };
    openList(document, folder, generateSampleList({.workers = 1}));
    for (const Case& c : cases) {
        worker().edit();
        // Nationality is set first because whether the code is checked depends on it.
        worker().fieldByName("DSW_NAT").setText(c.nationality);
        dataset::Field& code = worker().fieldByName("PER_NATCOD");
        try {
            code.setText(c.code);
            EXPECT_FALSE(c.refused) << c.code;
            EXPECT_EQ(code.asString(), c.code);
        } catch (const RowRuleError& e) {
            EXPECT_TRUE(c.refused) << c.code;
            EXPECT_EQ(std::string(e.what()), "شماره ملي اشتباه است");
            EXPECT_TRUE(code.isNull()) << "the refused code is emptied";
            // After the refusal the row remains in edit mode, so the clerk can type again without
            // re-entering the row.
            EXPECT_EQ(worker().state(), dataset::dsEdit);
            EXPECT_TRUE(static_cast<bool>(document.dsDSKWOR.onDataChange)) << "the rules are attached again";
        }
        worker().cancel();
    }
}

TEST_F(WorkerRowRules, SexKeepsOnlyTheTwoSexes) {
    openList(document, folder, generateSampleList({.workers = 1}));
    worker().edit();
    dataset::Field& sex = worker().fieldByName("DSW_SEX");
    for (const char* kept : {"مرد", "زن"}) {
        sex.setText(kept);
        EXPECT_EQ(sex.displayText(), kept);
    }
    // Any other text empties the field instead of throwing, unlike the national code and the
    // dates.
    sex.setText("x");
    EXPECT_TRUE(sex.isNull());
    worker().cancel();
}

TEST_F(WorkerRowRules, DatesAreStoredAsEightDigits) {
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    // 1403/12/30 is kept and 1402/12/30 refused, since only 1403 is a leap year. 99/5/1 gains its
    // century as 13990501 and a trailing slash is ignored, while a 13th month or letters are
    // refused.
    const Case cases[] = {
        {"1399/01/15", "13990115"}, {"1403/12/30", "14031230"}, {"1402/12/30", nullptr},
        {"۱۴۰۲/۰۷/۰۱", "14020701"}, {"99/5/1", "13990501"},     {"13990115", "13990115"},
        {"1399/13/01", nullptr},    {"hello", nullptr},         {"", "00000000"},
        {"   ", "00000000"},        {"ab", nullptr},            {"1399/05/01/", "13990501"},
        {"099 / 5/1", nullptr},  // would store 00990501, which reads back as 1399
        // No date as the field stores it and as the grid shows it, taken back as such.
        {"00000000", "00000000"},   {"0000/00/00", "00000000"}, {"۰۰۰۰/۰۰/۰۰", "00000000"},
        {"0000/00/01", nullptr},
    };
    openList(document, folder, generateSampleList({.workers = 1}));
    // The same table runs against all four date fields, so each of them must accept and refuse the
    // same texts.
    for (const char* name : {"DSW_SDATE", "DSW_EDATE", "DSW_IDATE", "DSW_BDATE"}) {
        for (const Case& c : cases) {
            worker().edit();
            dataset::Field& date = worker().fieldByName(name);
            try {
                date.setText(c.typed);
                // ASSERT ends the whole test at the first accepted text that should have been
                // refused, since there is no stored value to compare it with.
                ASSERT_NE(c.stored, nullptr) << name << " " << c.typed;
                EXPECT_EQ(date.asString(), c.stored) << name << " " << c.typed;
            } catch (const RowRuleError& e) {
                EXPECT_EQ(c.stored, nullptr) << name << " " << c.typed;
                EXPECT_EQ(std::string(e.what()), "تاريخ اشتباه است");
                EXPECT_TRUE(date.isNull());
            }
            worker().cancel();
        }
    }
}

TEST_F(WorkerRowRules, BlankRequiredFieldsStopThePost) {
    openList(document, folder, generateSampleList({.workers = 1}));
    worker().append();
    worker().fieldByName("DSW_DD").setText("30");
    worker().fieldByName("DSW_ROOZ").setText("400000");
    typeRequiredFields(worker());
    // Blanks only: the field is stored empty and so counts as missing at post.
    worker().fieldByName("DSW_FNAME").setText("   ");
    EXPECT_TRUE(worker().fieldByName("DSW_FNAME").isNull()) << "text of blanks only is stored empty";
    worker().fieldByName("DSW_IDNO").setText("  ");
    try {
        worker().post();
        ADD_FAILURE() << "posted with blank required fields";
    } catch (const std::exception& e) {
        // The message names the field by its Persian caption; DSW_FNAME is reported first, while
        // DSW_IDNO, also blank, waits for the next post.
        EXPECT_EQ(std::string(e.what()), "Field 'نام' must have a value");
    }
    // A failed post leaves the new row in insert mode with its values, so the clerk can fix it and
    // post again.
    EXPECT_EQ(worker().state(), dataset::dsInsert);
    worker().fieldByName("DSW_FNAME").setText("علي");
    try {
        worker().post();
        ADD_FAILURE() << "posted with a blank DSW_IDNO";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Field 'شماره شناسنامه' must have a value");
    }
    worker().fieldByName("DSW_IDNO").setText("99");
    worker().post();
    EXPECT_EQ(check(), "consistent");
}

// A required field that the stored row has blank does not stop a change of that row until the
// clerk touches it; the father's name and the date of issue the insurer accepts blank on any row.
TEST_F(WorkerRowRules, AStoredBlankStopsNoChangeItDidNotTouch) {
    ListContents list = generateSampleList({.workers = 2});
    // DSW_JOB and DSW_DNAME are removed from the first row's values, so the written row has them
    // blank.
    list.workers[0].erase("DSW_JOB");
    list.workers[0].erase("DSW_DNAME");
    openList(document, folder, list);
    worker().edit();
    // Only the days are touched, so the stored blank job code does not block the post.
    worker().fieldByName("DSW_DD").setText("12");
    worker().post();
    EXPECT_EQ(readStoredValue(folder.file("DSKWOR00.DBF"), 0, "DSW_DD"), "12");
    EXPECT_EQ(check(), "consistent");

    worker().edit();
    worker().fieldByName("DSW_JOB").setText("  ");  // touched: now it needs its value
    try {
        worker().post();
        ADD_FAILURE() << "posted with a job code the clerk left blank";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Field 'كد شغل' must have a value");
    }
    worker().cancel();

    // Another row, with its values, needs them all: the waiver went with the row it was for.
    worker().next();
    worker().edit();
    worker().fieldByName("DSW_IDNO").clear();
    EXPECT_THROW(worker().post(), std::exception);
    worker().cancel();
    // The field itself stays required after the cancel, so the waiver never changed the field's
    // flag.
    EXPECT_TRUE(worker().fieldByName("DSW_JOB").required());
}

TEST_F(WorkerRowRules, LayoutZeroWantsAnEndDateAndLayoutOneDoesNot) {
    for (const ListLayout layout : {ListLayout::Layout0, ListLayout::Layout1}) {
        TempFolder here;
        ListDocument list;
        // Each layout is written and opened as that layout, and workerTable returns the worker
        // table that layout uses.
        openList(list, here, generateSampleList({.layout = layout, .workers = 1}), layout);
        dataset::DbfTable& table = *list.workerTable();
        table.append();
        table.fieldByName("DSW_DD").setText("10");
        table.fieldByName("DSW_ROOZ").setText("300000");
        typeRequiredFields(table);
        if (layout == ListLayout::Layout0) {
            try {
                table.post();
                ADD_FAILURE() << "layout 0 posted without DSW_EDATE";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()), "Field 'ترك كار' must have a value");
            }
            // Once the end date is typed, layout 0 posts like layout 1.
            table.fieldByName("DSW_EDATE").setText("1403/07/10");
        }
        table.post();
        EXPECT_EQ(checkTotalsIndependently(here.folder()), "consistent");
    }
}

TEST_F(WorkerRowRules, InsertingMovesTheGridToTheNationalCodeInLayoutOneOnly) {
    openList(document, folder, generateSampleList({.workers = 1}));
    // Calls made while opening are dropped, so only those from the edits below count.
    grids.calls.clear();
    worker().edit();
    worker().cancel();
    EXPECT_TRUE(grids.calls.empty());
    worker().append();
    EXPECT_EQ(grids.calls, std::vector<std::string>{"focus PER_NATCOD"});
    worker().cancel();

    TempFolder here;
    GridRecorder zeroGrids;
    ListDocument zero(&zeroGrids);
    // Layout 0 uses DSKWOR0, and appending there asks its grid for nothing.
    openList(zero, here, generateSampleList({.layout = ListLayout::Layout0, .workers = 1}), ListLayout::Layout0);
    zeroGrids.calls.clear();
    zero.DSKWOR0.append();
    EXPECT_TRUE(zeroGrids.calls.empty());
    zero.DSKWOR0.cancel();
}

TEST_F(WorkerRowRules, IranSystemFieldsShowAndTakeText) {
    openList(document, folder, generateSampleList({.workers = 1}));
    worker().edit();
    dataset::Field& place = worker().fieldByName("DSW_IDPLC");
    place.setText("تهران");
    // The stored bytes differ from the typed text, while displayText and text both give back the
    // typed text.
    EXPECT_EQ(place.asString(), codecs::unicodeToIranSystem("تهران")) << "stored as Iran System bytes";
    EXPECT_EQ(place.displayText(), "تهران");
    EXPECT_EQ(place.text(), "تهران");
    // Blanks only empty this field, as they do in the other text fields.
    place.setText("  ");
    EXPECT_TRUE(place.isNull());
    // A character Iran System has no glyph for is refused, naming the field; nothing is stored
    // in its place, neither a changed letter nor an emptied name.
    dataset::Field& name = worker().fieldByName("DSW_FNAME");
    // Kept to show that a refused name leaves the stored bytes exactly as they were.
    const std::string storedName = name.asString();
    for (const char* outside : {"Jos\u00E9", "\u0641\u0627\u0637\u0645\u0629"}) {
        try {
            name.setText(outside);
            ADD_FAILURE() << outside << " taken as " << name.displayText();
        } catch (const RowRuleError& e) {
            // Only the field's name in the message is checked, not its full wording.
            EXPECT_NE(std::string(e.what()).find("«نام»"), std::string::npos) << e.what();
        }
        EXPECT_EQ(name.asString(), storedName);
    }
    // Fields outside the Iran System set show their bytes in code page 1256.
    worker().fieldByName("DSW_IDNO").setText("12");
    EXPECT_EQ(worker().fieldByName("DSW_IDNO").asString(), "12");
    worker().cancel();
    header().edit();
    header().fieldByName("DSK_NAME").setText("كارگاه نمونه");
    // The workshop name in the header is stored and displayed back as typed.
    EXPECT_EQ(header().fieldByName("DSK_NAME").displayText(), "كارگاه نمونه");
    header().cancel();
}

}  // namespace
}  // namespace editor::test
