// The lists clerks hand in today, driven as the worker grid drives them: the insurer's 1403+
// template, the insurer program's wider layout and another program's list, with their two-digit
// years, seniority base, marriage allowance and employer's share, and the blanks the insurer
// accepts. After every change the pair is read back by python3-dbfread: the header must be the
// header as it was plus what the change did to the rows, for every total, today's included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "calendar/persian_date.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_year.h"
#include "editor/list/worker_row_rules.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

struct TodaysFixture {
    const char* name;
    const char* headerName;
    const char* workerName;
};

const TodaysFixture kTemplate{"list-1404-template-layout", "DSKKAR00.DBF", "DSKWOR00.DBF"};
const TodaysFixture kInsurer{"list-1403-insurer-program-layout", "dskkar00.dbf", "dskwor00.dbf"};
const TodaysFixture kOtherProgram{"list-other-program", "DSKKAR00.DBF", "DSKWOR00.DBF"};
const TodaysFixture kAll[] = {kTemplate, kInsurer, kOtherProgram};

// A copy of a fixture opened by the document, beside a copy left as it was.
class TodaysList {
public:
    explicit TodaysList(const TodaysFixture& fixture) : m_fixture(fixture) {
        copyFixture(m_before, fixture.name);
        copyFixture(m_after, fixture.name);
        document.openList(m_after.folder(), fixture.headerName, fixture.workerName);
        m_headerWritten = std::filesystem::last_write_time(m_after.file(fixture.headerName));
    }
    dataset::DbfTable& worker() { return *document.workerTable(); }
    dataset::DbfTable& header() { return *document.headerTable(); }
    dataset::Field& field(const char* name) { return worker().fieldByName(name); }
    std::int64_t amount(const char* name) { return worker().fieldByName(name).asLargeInt(); }
    std::int64_t total(const char* name) { return header().fieldByName(name).asLargeInt(); }
    // The header is the header as it was plus what every change since did to the rows.
    std::string check() const {
        return checkChangeIndependently(m_before.folder(), m_after.folder(), m_fixture.headerName, m_fixture.workerName);
    }
    // Both files' bytes.
    std::string files() const {
        return fileBytes(m_after.file(m_fixture.headerName)) + "|" + fileBytes(m_after.file(m_fixture.workerName));
    }
    std::string storedValue(int row, const char* name) const {
        return std::string(trimBlanks(readStoredValue(m_after.file(m_fixture.workerName), row, name)));
    }
    // Whether anything wrote to the header file since it was opened (the same bytes again too).
    bool headerWritten() const {
        return std::filesystem::last_write_time(m_after.file(m_fixture.headerName)) != m_headerWritten;
    }
    // The files as the fixture has them: nothing of the list was written.
    bool unchanged() const {
        return fileBytes(m_before.file(m_fixture.headerName)) == fileBytes(m_after.file(m_fixture.headerName)) &&
               fileBytes(m_before.file(m_fixture.workerName)) == fileBytes(m_after.file(m_fixture.workerName));
    }

private:
    TodaysFixture m_fixture;
    TempFolder m_before;
    TempFolder m_after;
    std::filesystem::file_time_type m_headerWritten;

public:
    ListDocument document;
};

// A row's amounts keep their relations: the seniority base is paid by the day beside the wage,
// the employer's share is each row's own 20 %.
void expectRelations(TodaysList& list, const std::string& what) {
    EXPECT_EQ(list.amount("DSW_MAH"), (list.amount("DSW_ROOZ") + list.amount("DSW_INC")) * list.amount("DSW_DD")) << what;
    EXPECT_EQ(list.amount("DSW_MASH"), list.amount("DSW_MAH") + list.amount("DSW_MAZ")) << what;
    if (list.worker().findField("DSW_BIME20") != nullptr)
        EXPECT_EQ(list.amount("DSW_BIME20"), roundedRatio(list.amount("DSW_MASH"), 20, 100)) << what;
}

// The clerk's everyday changes of existing workers, on every layout of today: each one saved at
// once, its row still whole, and the header the header before plus the change.
TEST(TodaysLists, ChangesOfExistingWorkersAreSavedAndBooked) {
    struct Step {
        const char* field;
        const char* typed;
    };
    const Step steps[] = {
        {"DSW_DD", "20"},        // the insured share leads: the daily wage is what remains after the seniority
        {"DSW_INC", "104000"},   // the daily wage stays, the pay and the shares follow
        {"DSW_SPOUSE", "2500000"},  // booked to the allowance total only
        {"DSW_MAZ", "9000000"},
        {"DSW_INC", "0"},
    };
    for (const TodaysFixture& fixture : kAll) {
        SCOPED_TRACE(fixture.name);
        TodaysList list(fixture);
        for (int row = 0; row < 3; ++row) {
            list.worker().first();
            for (int i = 0; i < row; ++i) list.worker().next();
            for (const Step& step : steps) {
                const std::string what = std::to_string(row) + " " + step.field + "=" + step.typed;
                list.worker().edit();
                const std::int64_t daily = list.amount("DSW_ROOZ");
                const std::int64_t benefits = list.amount("DSW_MAZ");
                const std::int64_t nonInsurable = list.amount("DSW_TOTL") - list.amount("DSW_MASH");
                const std::int64_t insuredShare = list.amount("DSW_BIME");
                list.field(step.field).setText(step.typed);
                EXPECT_EQ(list.amount(step.field), std::stoll(step.typed)) << what;
                expectRelations(list, what);
                EXPECT_EQ(list.amount("DSW_TOTL") - list.amount("DSW_MASH"), nonInsurable) << what;
                if (std::string_view(step.field) == "DSW_INC") {
                    EXPECT_EQ(list.amount("DSW_ROOZ"), daily) << what;
                    EXPECT_EQ(list.amount("DSW_BIME"), roundedRatio(list.amount("DSW_MASH"), 7, 100)) << what;
                } else {
                    EXPECT_EQ(list.amount("DSW_BIME"), insuredShare) << what;
                }
                if (std::string_view(step.field) == "DSW_SPOUSE") {
                    EXPECT_EQ(list.amount("DSW_MAZ"), benefits) << "the benefits include the allowance already";
                    EXPECT_EQ(list.amount("DSW_ROOZ"), daily) << what;
                }
                list.worker().post();
                EXPECT_EQ(list.check(), "consistent") << what;
            }
        }
        // What the file holds is what the clerk saw; the insurer program's DSW_KOSO stays as it was.
        EXPECT_EQ(list.storedValue(2, "DSW_MAZ"), "9000000");
        EXPECT_EQ(list.storedValue(2, "DSW_SPOUSE"), "2500000");
        EXPECT_EQ(list.storedValue(2, "DSW_INC"), "0");
        if (&fixture == &kAll[1]) EXPECT_EQ(list.storedValue(2, "DSW_KOSO"), "");

        // A deleted worker is taken off every total, today's too.
        list.worker().first();
        list.document.cancelOrDeleteCurrentRow();
        EXPECT_EQ(list.check(), "consistent");
    }
}

// Days typed beyond the month or below zero are clamped from the number typed, in lists whose
// day column has two digits, and the header's days follow.
TEST(TodaysLists, DaysAreClampedFromTheNumberTyped) {
    struct Case {
        const char* typed;
        std::int64_t kept;
    };
    const Case cases[] = {{"100", 30}, {"-10", 0}, {"35", 30}, {"۲۹", 29}};
    for (const TodaysFixture& fixture : kAll) {
        SCOPED_TRACE(fixture.name);
        TodaysList list(fixture);
        for (const Case& c : cases) {
            list.worker().edit();
            list.field("DSW_DD").setText(c.typed);
            EXPECT_EQ(list.amount("DSW_DD"), c.kept) << c.typed;
            list.worker().post();
            EXPECT_EQ(list.storedValue(0, "DSW_DD"), std::to_string(c.kept)) << c.typed;
            EXPECT_EQ(list.check(), "consistent") << c.typed;
        }
    }
}

TEST(TodaysLists, NewWorkersAreAddedAndBooked) {
    for (const TodaysFixture& fixture : kAll) {
        SCOPED_TRACE(fixture.name);
        TodaysList list(fixture);
        const std::int64_t count = list.total("DSK_NUM");
        list.worker().append();
        EXPECT_EQ(list.amount("DSW_YY"), list.total("DSK_YY")) << "the two-digit year as the header keeps it";
        list.field("DSW_DD").setText("25");
        list.field("DSW_ROOZ").setText("3500000");
        list.field("DSW_INC").setText("94000");
        list.field("DSW_MAZ").setText("6000000");
        list.field("DSW_SPOUSE").setText("4166667");
        expectRelations(list, "new row");
        EXPECT_EQ(list.amount("DSW_MAH"), 3594000 * 25);
        EXPECT_EQ(list.amount("DSW_BIME"), roundedRatio(list.amount("DSW_MASH"), 7, 100));
        // Required values typed; the father's name and the date of issue left blank, as the
        // insurer accepts them.
        for (const auto& [name, text] : {std::pair{"DSW_ID1", "12345678"}, {"DSW_FNAME", "سارا"}, {"DSW_LNAME", "نيكو"},
                                         {"DSW_IDNO", "1234"}, {"DSW_BDATE", "1370/05/05"}, {"DSW_SEX", "زن"},
                                         {"DSW_JOB", "931301"}, {"PER_NATCOD", kValidNationalCode}})
            list.field(name).setText(text);
        list.worker().post();
        EXPECT_EQ(list.total("DSK_NUM"), count + 1);
        EXPECT_EQ(list.check(), "consistent");
        list.worker().last();
        EXPECT_TRUE(list.field("DSW_DNAME").isNull());
    }
}

// An amount that does not fit its column, in the row or in the header, is refused with the
// field named; the assignment is taken back and neither file changes.
TEST(TodaysLists, AmountsThatDoNotFitAreRefusedWhole) {
    struct Case {
        const TodaysFixture* fixture;
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {&kTemplate, "DSW_MAZ", "1234567890123", "1234567890123 در «مزاياي ماهانه مشمول» جا نمي شود؛ اين ستون 12 رقم دارد"},
        {&kTemplate, "DSW_SPOUSE", "12345678901", "12345678901 در «حق تاهل» جا نمي شود؛ اين ستون 10 رقم دارد"},
        // The row holds it; the header's monthly total, twelve digits wide in the template, does not.
        {&kTemplate, "DSW_ROOZ", "33333333333", "1001355836318 در «جمع دستمزد ماهانه» جا نمي شود؛ اين ستون 12 رقم دارد"},
        // The insurer's program writes that total thirteen wide, but the insurable total twelve.
        {&kInsurer, "DSW_ROOZ", "33333333333", "1002694151038 در «جمع دستمزد و مزاياي ماهانه مشمول» جا نمي شود؛ اين ستون 12 رقم دارد"},
        {&kInsurer, "DSW_INC", "9000000000000000000", "«دستمزد ماهانه» بيش از اندازه بزرگ مي شود"},
        {&kOtherProgram, "DSW_DD", "1234", nullptr},  // days are clamped, never refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture->name) + " " + c.field + "=" + c.typed);
        TodaysList list(*c.fixture);
        // A new row: thirty days and nothing else yet.
        list.worker().append();
        list.field("DSW_DD").setText("30");
        const std::string files = list.files();
        const std::string before = list.field(c.field).asString();
        try {
            list.field(c.field).setText(c.typed);
            EXPECT_EQ(c.message, nullptr) << "taken";
        } catch (const RowRuleError& e) {
            ASSERT_NE(c.message, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(list.field(c.field).asString(), before);
            EXPECT_EQ(list.amount("DSW_MAH"), 0);
            EXPECT_EQ(list.files(), files);
        }
        list.worker().cancel();
        EXPECT_TRUE(list.unchanged());
    }
}

// A refused change of an existing worker is taken back whole: leaving the row stores it as it was.
TEST(TodaysLists, ARefusedChangeLeavesNothingInTheRow) {
    TodaysList list(kTemplate);
    list.worker().edit();
    const std::string files = list.files();
    const std::int64_t benefits = list.amount("DSW_MAZ");
    // On an existing row the insured share leads: benefits this large make the daily wage and the
    // monthly wage negative beyond their columns.
    EXPECT_THROW(list.field("DSW_MAZ").setText("999999999999"), RowRuleError);
    EXPECT_EQ(list.amount("DSW_MAZ"), benefits);
    EXPECT_EQ(list.files(), files);
    EXPECT_FALSE(list.headerWritten());
    list.worker().post();
    EXPECT_TRUE(list.unchanged()) << "the row was stored as it had been";
}

// A typed total is booked and becomes the row's non-insurable part; it may not fall below the
// insurable total.
TEST(TodaysLists, ATypedTotalBecomesTheNonInsurablePart) {
    TodaysList list(kInsurer);
    list.worker().edit();
    const std::int64_t insurable = list.amount("DSW_MASH");
    const std::int64_t totals = list.total("DSK_TTOTL");
    const std::int64_t stored = list.amount("DSW_TOTL");
    list.field("DSW_TOTL").setText(std::to_string(insurable + 300000));
    EXPECT_EQ(list.total("DSK_TTOTL"), totals + insurable + 300000 - stored);
    list.field("DSW_DD").setText("15");
    EXPECT_EQ(list.amount("DSW_TOTL") - list.amount("DSW_MASH"), 300000) << "kept through later changes";
    const std::string files = list.files();
    try {
        list.field("DSW_TOTL").setText(std::to_string(list.amount("DSW_MASH") - 1));
        ADD_FAILURE() << "a total below the insurable total was taken";
    } catch (const RowRuleError& e) {
        EXPECT_EQ(std::string(e.what()), "«جمع دستمزد و مزاياي ماهانه مشمول و غير مشمول» نمي تواند از «جمع دستمزد و مزاياي ماهانه مشمول» كمتر باشد");
    }
    EXPECT_EQ(list.amount("DSW_TOTL") - list.amount("DSW_MASH"), 300000);
    EXPECT_EQ(list.files(), files);
    list.worker().post();
    EXPECT_EQ(list.check(), "consistent");
}

// A change that changes no total writes nothing: no header re-post, no date stamp, no end-of-file
// byte. Leaving the row then stores it as it was.
TEST(TodaysLists, AChangeOfNoTotalWritesNothing) {
    struct Step {
        const char* field;
        const char* typed;  // nullptr: the value the row has
    };
    const Step steps[] = {
        {"DSW_DD", nullptr},
        {"DSW_DD", "35"},         // clamped to the thirty days the row has
        {"DSW_ROOZ", "1"},        // replaced by the daily wage the insured share gives
        {"DSW_SPOUSE", nullptr},
        {"DSW_INC", nullptr},
        {"DSW_TOTL", nullptr},
    };
    for (const TodaysFixture& fixture : {kTemplate, kInsurer}) {
        SCOPED_TRACE(fixture.name);
        TodaysList list(fixture);
        ASSERT_EQ(list.amount("DSW_DD"), 30);
        for (const Step& step : steps) {
            list.worker().edit();
            list.field(step.field).setText(step.typed != nullptr ? std::string(step.typed) : list.field(step.field).text());
            EXPECT_TRUE(list.unchanged()) << step.field;
            list.worker().post();
            EXPECT_TRUE(list.unchanged()) << step.field;
            EXPECT_FALSE(list.headerWritten()) << step.field << ": the header was posted again";
        }
        list.worker().edit();
        list.field("DSW_DD").setText("12");
        list.worker().cancel();
        EXPECT_TRUE(list.unchanged()) << "a cancelled change puts back what it wrote, byte for byte";
    }
}

// Two-digit years: a year typed in full keeps its last two digits, and Esfand of a leap year keeps
// its thirty days.
TEST(TodaysLists, TwoDigitYearsAreReadAndWrittenAsTheListMeansThem) {
    const ScopedListToday today(calendar::persianDateOrDefault(1404, 7, 1));
    TodaysList insurer(kInsurer);  // Esfand of 1403, stored as 3
    insurer.worker().edit();
    insurer.field("DSW_DD").setText("31");
    EXPECT_EQ(insurer.amount("DSW_DD"), 30);
    insurer.field("DSW_YY").setText("1402");
    EXPECT_EQ(insurer.amount("DSW_YY"), 2);
    insurer.field("DSW_DD").setText("30");
    EXPECT_EQ(insurer.amount("DSW_DD"), 29) << "Esfand of 1402 has 29 days";
    insurer.worker().cancel();

    TodaysList list(kTemplate);
    list.header().edit();
    list.header().fieldByName("DSK_YY").setText("۱۴۰۴");
    list.header().post();
    EXPECT_EQ(list.total("DSK_YY"), 4);
    list.worker().append();
    EXPECT_EQ(list.amount("DSW_YY"), 4);
    list.worker().cancel();
}

// The blanks the insurer accepts do not stop a change, but a new row, and a field the clerk
// empties, still need their values.
TEST(TodaysLists, BlanksTheInsurerAcceptsDoNotStopAChange) {
    TodaysList list(kOtherProgram);
    list.worker().next();  // the worker whose father's name is blank
    ASSERT_TRUE(list.field("DSW_DNAME").isNull());
    list.worker().edit();
    list.field("DSW_IDNO").clear();  // a required value the clerk takes away
    try {
        list.worker().post();
        ADD_FAILURE() << "posted without a birth-certificate number";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Field 'شماره شناسنامه' must have a value");
    }
    list.field("DSW_IDNO").setText("2718");
    list.worker().post();
    EXPECT_EQ(list.storedValue(1, "DSW_IDNO"), "2718");
    EXPECT_EQ(list.check(), "consistent");
}

}  // namespace
}  // namespace editor::test
