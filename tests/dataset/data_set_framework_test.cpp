// The dataset framework on a dataset held in memory: event order, the row window with its
// notifications to data links, controls disabled and enabled, error events, required values,
// binding, calculated and lookup fields, bookmarks.
#include <gtest/gtest.h>

#include "dataset/boolean_field.h"
#include "dataset/data_source.h"
#include "dataset/numeric_fields.h"
#include "dataset/string_field.h"
#include "event_order_cases.h"
#include "event_recorder.h"
#include "memory_data_set.h"

namespace dataset_test {
namespace {

using Columns = std::vector<MemoryDataSet::Column>;

// Every table made here has these two stored columns: NAME, a string of 10 characters, and DD, an
// integer.
const Columns kColumns = {{"NAME", ftString, 10}, {"DD", ftInteger}};

// Builds an in-memory table "T" in which row i holds NAME 'A'+i-1 and DD i. Rows whose numbers
// appear in `deleted` are stored as deleted. For example, makeTable(5, {3}) stores A..E with C
// deleted. With declareFields false no fields exist until open creates them from the columns.
std::unique_ptr<MemoryDataSet> makeTable(int rows, std::vector<int> deleted = {}, bool declareFields = true) {
    auto table = std::make_unique<MemoryDataSet>("T", kColumns);
    if (declareFields) {
        table->createField<StringField>("NAME", 10);
        table->createField<IntegerField>("DD");
    }
    for (int i = 1; i <= rows; ++i) {
        // A row counts as deleted if its number appears anywhere in `deleted`, so repeated numbers
        // change nothing.
        const bool isDeleted = std::find(deleted.begin(), deleted.end(), i) != deleted.end();
        table->addStoredRow({std::string(1, static_cast<char>('A' + i - 1)), std::int64_t{i}}, isDeleted);
    }
    return table;
}

struct MemoryFactory {
    // Each call returns a new three-row table (A, B, C), so each check starts from the same data.
    std::unique_ptr<DataSet> make() { return makeTable(3); }
};

TEST(DataSetFramework, EventOrderOfEveryOperation) {
    MemoryFactory factory;
    checkEventOrder(factory);
}

TEST(DataSetFramework, AssignmentInsideDataChangeIsReportedNested) {
    MemoryFactory factory;
    checkNestedDataChange(factory);
}

// A control showing three rows: moving inside the window only scrolls it; moving past its edge
// fetches one row and shifts the window.
TEST(DataSetFramework, WindowOfThreeRowsScrollsAndNotifiesLinks) {
    // With row 3 deleted, the window of three can only hold rows from 1, 2, 4, 5.
    auto table = makeTable(5, {3});
    EventRecorder recorder;
    DataSource source("ds");
    RecordingLink link(recorder, "grid");
    link.setBufferCount(3);
    link.setDataSource(&source);
    source.setDataSet(table.get());
    table->open();
    // The dataset takes its buffer count from the link's, which was set to 3 before the dataset
    // opened.
    EXPECT_EQ(table->bufferCount(), 3);
    EXPECT_EQ(table->windowRowCount(), 3);
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_TRUE(table->bof());

    struct Step {
        int distance;
        int moved;
        int recNo;
        int activeIndex;
        const char* notification;
    };
    // Row 3 is deleted, so the rows shown are 1, 2, 4, 5.
    const Step steps[] = {
        {1, 1, 2, 1, "grid:deDataSetScroll"},
        {1, 1, 4, 2, "grid:deDataSetScroll"},
        {1, 1, 5, 2, "grid:deDataSetScroll"},  // fetched row 5, the window shifted
        {1, 0, 5, 2, "grid:deDataSetScroll"},  // no row after 5: Eof, same row
        {-3, -3, 1, 0, "grid:deDataSetScroll"},
    };
    // activeRecord is the index inside the window. At the start the window shows 1 2 4, so row 4
    // sits at index 2. Fetching 5 shifts the window to 2 4 5, and 5 takes index 2. The move of -3
    // back to row 1 puts it at index 0.
    for (const Step& s : steps) {
        recorder.clear();
        EXPECT_EQ(table->moveBy(s.distance), s.moved);
        EXPECT_EQ(table->recNo(), s.recNo);
        EXPECT_EQ(table->activeRecord(), s.activeIndex);
        // Asserted first so that back() is never called on an empty list.
        ASSERT_FALSE(recorder.lines.empty());
        EXPECT_EQ(recorder.lines.back(), s.notification);
    }
    // Bof is set only by a move that finds no row before the current one.
    EXPECT_FALSE(table->bof());
    // From row 1 there is nothing before, so the move returns 0, sets Bof and keeps the row.
    EXPECT_EQ(table->moveBy(-1), 0);
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->recNo(), 1);

    // last lands on row 5, the bottom of a three-row window, so its index is 2.
    table->last();
    EXPECT_EQ(table->recNo(), 5);
    EXPECT_EQ(table->activeRecord(), 2);
    EXPECT_TRUE(table->eof());

    // A smaller control keeps the current row inside the window.
    link.setBufferCount(1);
    // Shrinking the link's buffer count shrinks the dataset's. Row 5 stays current and prior still
    // reaches row 4.
    EXPECT_EQ(table->bufferCount(), 1);
    EXPECT_EQ(table->recNo(), 5);
    table->prior();
    EXPECT_EQ(table->recNo(), 4);
}

// In a window of several rows the cursor may stand on another buffered row than the current
// one; a new row still goes in before the current row, and cancelling it returns there.
TEST(DataSetFramework, InsertAndCancelInAWindowOfSeveralRows) {
    auto table = makeTable(5);
    EventRecorder recorder;
    DataSource source;
    RecordingLink link(recorder, "grid");
    link.setBufferCount(3);
    link.setDataSource(&source);
    source.setDataSet(table.get());
    table->open();
    // Reading B leaves the cursor on C, the last buffered row, yet the insert must go before B.
    table->next();  // B, in the middle of the window A B C
    table->insert();
    // The new row takes B's slot, index 1, and the window keeps three rows.
    EXPECT_EQ(table->activeRecord(), 1);
    EXPECT_EQ(table->windowRowCount(), 3);
    table->cancel();
    EXPECT_EQ(table->recNo(), 2);
    table->insert();
    table->fieldByName("NAME").setAsString("N");
    table->post();
    // A posted insert is stored after all other rows, so it becomes row 6 rather than row 2.
    EXPECT_EQ(table->recNo(), 6);
    EXPECT_EQ(table->storedRowCount(), 6);
    table->prior();
    EXPECT_EQ(table->recNo(), 5);
}

TEST(DataSetFramework, SourcesAndLinksAreNotifiedInAttachOrder) {
    auto table = makeTable(3);
    EventRecorder recorder;
    DataSource first("first"), second("second");
    RecordingLink a(recorder, "a"), b(recorder, "b"), c(recorder, "c");
    a.setDataSource(&second);
    b.setDataSource(&first);
    c.setDataSource(&first);
    first.setDataSet(table.get());
    second.setDataSet(table.get());
    recorder.watch(first, "first.");
    recorder.watch(second, "second.");
    table->open();
    recorder.clear();
    table->next();
    // Every link first hears deCheckBrowseMode: b and c through first, then a through second. Each
    // source's links are then scrolled, followed by that source's OnDataChange. Sources go in the
    // order they were attached to the table, and links in the order they were attached to their
    // source.
    EXPECT_EQ(recorder.lines, (Lines{"b:deCheckBrowseMode", "c:deCheckBrowseMode", "a:deCheckBrowseMode",
                                     "b:deDataSetScroll", "c:deDataSetScroll", "first.OnDataChange()",
                                     "a:deDataSetScroll", "second.OnDataChange()"}));

    // A disabled source reports its own state as inactive and relays nothing.
    second.setEnabled(false);
    // A disabled source reports dsInactive, and its link a drops out of the next list.
    EXPECT_EQ(second.state(), dsInactive);
    recorder.clear();
    table->next();
    EXPECT_EQ(recorder.lines, (Lines{"b:deCheckBrowseMode", "c:deCheckBrowseMode", "b:deDataSetScroll",
                                     "c:deDataSetScroll", "first.OnDataChange()"}));
}

TEST(DataSetFramework, DisabledControlsHearOneChangeWhenEnabledAgain) {
    auto table = makeTable(3);
    EventRecorder recorder;
    DataSource source("ds");
    source.setDataSet(table.get());
    recorder.watch(source);
    table->open();
    recorder.clear();

    table->disableControls();
    // The disables nest, so it takes two enableControls calls before anything reaches the source.
    table->disableControls();
    table->next();
    table->edit();
    table->fieldByName("DD").setAsInteger(4);
    table->enableControls();
    // One enable of two leaves controls disabled, so nothing has been reported yet.
    EXPECT_TRUE(recorder.lines.empty());
    table->enableControls();
    // The state differs from the one at disabling: the state change first, then one data change.
    EXPECT_EQ(recorder.lines, (Lines{"OnStateChange(dsEdit)", "OnDataChange()"}));

    recorder.clear();
    table->disableControls();
    table->post();
    table->enableControls();
    // Post returns the state to dsBrowse, which differs from dsEdit at the time of disabling, so a
    // state change is reported again.
    EXPECT_EQ(recorder.lines, (Lines{"OnStateChange(dsBrowse)", "OnDataChange()"}));

    recorder.clear();
    table->disableControls();
    table->next();
    table->enableControls();
    // When the state is unchanged across disabling, only a single data change is reported.
    EXPECT_EQ(recorder.lines, (Lines{"OnDataChange()"}));
}

TEST(DataSetFramework, ErrorEventsFailAbortOrRetry) {
    auto table = makeTable(3);
    table->open();
    // Row 1 is locked, so editing the current row throws "Record locked."
    table->lockedRows = {1};

    EXPECT_THROW(table->edit(), DatabaseError);  // no handler: the error goes through
    EXPECT_EQ(table->state(), dsBrowse);

    int calls = 0;
    table->onEditError = [&](DataSet&, const std::exception& e, DataAction& action) {
        ++calls;
        EXPECT_STREQ(e.what(), "Record locked.");
        // The action starts as daFail. Leaving it unchanged lets the error through after the
        // handler has run.
        EXPECT_EQ(action, daFail);
    };
    EXPECT_THROW(table->edit(), DatabaseError);
    EXPECT_EQ(calls, 1);

    table->onEditError = [&](DataSet&, const std::exception&, DataAction& action) { action = daAbort; };
    // daAbort replaces the error with SilentAbort, and the state stays dsBrowse.
    EXPECT_THROW(table->edit(), SilentAbort);
    EXPECT_EQ(table->state(), dsBrowse);

    // Retry after the other holder has let go.
    calls = 0;
    table->onEditError = [&](DataSet& d, const std::exception&, DataAction& action) {
        ++calls;
        // The handler clears the lock before asking for a retry, so the second attempt of edit
        // succeeds and the handler runs only once.
        static_cast<MemoryDataSet&>(d).lockedRows.clear();
        action = daRetry;
    };
    table->edit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(table->state(), dsEdit);
}

TEST(DataSetFramework, RequiredValuesAreCheckedInFieldOrderAndFailedPostKeepsTheRow) {
    auto table = std::make_unique<MemoryDataSet>("T", Columns{{"A", ftString, 5}, {"B", ftInteger}, {"C", ftInteger}});
    auto& a = table->createField<StringField>("A", 5);
    auto& b = table->createField<IntegerField>("B");
    auto& c = table->createField<IntegerField>("C");
    b.setRequired(true);
    c.setRequired(true);
    a.setRequired(true);
    // Required fields are checked in field order A, B, C, not in the order setRequired was called.
    // A is read-only and skipped, so B is the first empty field reported.
    a.setReadOnly(true);  // read-only fields are not checked
    EventRecorder recorder;
    DataSource source;
    RecordingLink link(recorder, "grid");
    link.setDataSource(&source);
    source.setDataSet(table.get());
    table->open();
    table->append();
    recorder.clear();
    try {
        table->post();
        FAIL() << "post of a row without required values";
    } catch (const DatabaseError& e) {
        // This message lacks the "T: " prefix that the binding and empty-dataset messages carry.
        EXPECT_STREQ(e.what(), "Field 'B' must have a value");  // no dataset name in front
    }
    // The failed post asks the links to focus the control of the empty field.
    EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), "grid:deFocusControl(B)"), recorder.lines.end());
    EXPECT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->storedRowCount(), 0);

    b.setDisplayLabel("Days");
    b.setAsInteger(3);
    c.setAsInteger(4);
    // A failed post stays in dsInsert and keeps the values entered, so only the missing ones need
    // filling in.
    EXPECT_EQ(b.asInteger(), 3);  // the entered values stayed
    table->post();
    EXPECT_EQ(table->storedRowCount(), 1);
    EXPECT_EQ(table->recNo(), 1);
}

TEST(DataSetFramework, BindingMessages) {
    struct Case {
        const char* name;
        std::function<void(MemoryDataSet&)> declare;
        const char* message;
    };
    const Case cases[] = {
        {"missing", [](MemoryDataSet& t) { t.createField<StringField>("NOPE", 5).setDisplayLabel("Label"); },
         "T: Field 'Label' not found"},
        {"type", [](MemoryDataSet& t) { t.createField<LargeintField>("DD"); },
         "T: Type mismatch for field 'DD', expecting: LargeInt actual: Integer"},
        {"size", [](MemoryDataSet& t) { t.createField<BCDField>("AMOUNT", 6); },
         "T: Size mismatch for field 'AMOUNT', expecting: 6 actual: 8"},
    };
    // Each case gets a fresh table. A failed bind makes open throw and leaves the table inactive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDataSet table("T", {{"DD", ftInteger}, {"AMOUNT", ftBCD, 8}});
        c.declare(table);
        try {
            table.open();
            FAIL() << "opened";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(table.active());
    }
    MemoryDataSet table("T", {{"DD", ftInteger}, {"NAME", ftString, 10}});
    // A small-integer field binds to an integer column, and names match regardless of case.
    auto& dd = table.createField<SmallintField>("dd");  // integer family, any case
    auto& name = table.createField<StringField>("NAME", 60);
    table.open();
    EXPECT_EQ(dd.fieldNo(), 1);
    // A string field takes its size from the column, so the declared 60 becomes 10.
    EXPECT_EQ(name.size(), 10);
    EXPECT_EQ(table.findField("Dd"), &dd);
    EXPECT_EQ(table.findField("OTHER"), nullptr);
    EXPECT_THROW(
        {
            try {
                table.fieldByName("OTHER");
            } catch (const DatabaseError& e) {
                EXPECT_STREQ(e.what(), "T: Field 'OTHER' not found");
                throw;
            }
        },
        DatabaseError);
}

TEST(DataSetFramework, DefaultFieldsComeAndGoWithOpenAndClose) {
    auto table = makeTable(2, {}, false);
    EXPECT_EQ(table->fieldCount(), 0);
    // Without declared fields, open creates one default field per column and close removes them
    // again.
    table->open();
    ASSERT_EQ(table->fieldCount(), 2);
    EXPECT_EQ(table->fieldByName("name").asString(), "A");
    EXPECT_EQ(table->field(1).dataType(), ftInteger);
    table->close();
    EXPECT_EQ(table->fieldCount(), 0);
}

TEST(DataSetFramework, CalculatedFieldsFollowTheirRow) {
    auto table = makeTable(3);
    auto& doubled = table->createField<IntegerField>("DOUBLED");
    doubled.setFieldKind(fkCalculated);
    auto& flag = table->createField<BooleanField>("BIG");
    flag.setFieldKind(fkCalculated);
    int calculations = 0;
    // The handler runs with the dataset in dsCalcFields, once for each row whose fields are read.
    table->onCalcFields = [&](DataSet& d) {
        ++calculations;
        EXPECT_EQ(d.state(), dsCalcFields);
        d.fieldByName("DOUBLED").setAsInteger(d.fieldByName("DD").asInteger() * 2);
        // BIG is only assigned when DD exceeds 2. On row A (DD 1) it therefore stays null rather
        // than false.
        if (d.fieldByName("DD").asInteger() > 2) d.fieldByName("BIG").setAsBoolean(true);
    };
    table->open();
    EXPECT_EQ(doubled.asInteger(), 2);
    EXPECT_TRUE(flag.isNull());
    table->last();
    // Row C has DD 3, which gives 6 and makes BIG true.
    EXPECT_EQ(doubled.asInteger(), 6);
    EXPECT_TRUE(flag.asBoolean());
    // An assignment recomputes them for the current row.
    table->edit();
    table->fieldByName("DD").setAsInteger(10);
    // Assigning DD during the edit recomputes the current row at once: 10 doubled is 20.
    EXPECT_EQ(doubled.asInteger(), 20);
    EXPECT_GT(calculations, 2);
}

}  // namespace
}  // namespace dataset_test
