// The event order of every editing and moving operation, checked on any dataset that a
// factory makes: a table of three live rows (NAME, DD) = (A, 1), (B, 2), (C, 3), with declared
// fields NAME (string of 10) and DD (integer), bound to one data source. The expected orders
// are the ones the editor's bookkeeping is written against.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset/data_set.h"
#include "dataset/data_source.h"
#include "event_recorder.h"

namespace dataset_test {

// One named check: the operation's recorded events must equal expected exactly, in order and
// count.
struct EventOrderCase {
    // Shown by SCOPED_TRACE, so a failure names the case that produced it.
    const char* name;
    // Brings the dataset into the state the operation starts from; not recorded.
    std::function<void(DataSet&)> prepare;
    // The only step whose events are recorded.
    std::function<void(DataSet&)> operation;
    // Compared as a whole vector, so an extra, missing or reordered event fails the case.
    Lines expected;
};

// Rebuilt on each call, so every run gets its own copies of the lambdas.
inline std::vector<EventOrderCase> eventOrderCases() {
    // Looks a field up by name on whichever dataset a case is given.
    auto field = [](DataSet& d, const char* name) -> Field& { return d.fieldByName(name); };
    // For cases that start on the first row (A, 1) in browse state, straight after open.
    auto none = [](DataSet&) {};
    auto editing = [](DataSet& d) { d.edit(); };
    // Leaves the record modified, which decides between post and cancel: NextAfterAssignment
    // expects post events where NextWithoutAssignment expects cancel events.
    auto editingModified = [field](DataSet& d) {
        d.edit();
        field(d, "DD").setAsInteger(7);
    };
    auto inserting = [](DataSet& d) { d.insert(); };
    // Moves to (B, 2) so that Prior and First have a row to move back to.
    auto atSecond = [](DataSet& d) { d.next(); };
    // Besides the expected lists themselves, the cases show that Delete reports a passing dsEdit
    // state before browse, that deleting while inserting reports cancel events instead of delete
    // events, and that closing a modified edit cancels it before going inactive.
    return {
        {"Edit", none, [](DataSet& d) { d.edit(); },
         {"BeforeEdit", "OnStateChange(dsEdit)", "OnDataChange()", "AfterEdit"}},
        {"Insert", atSecond, [](DataSet& d) { d.insert(); },
         {"BeforeInsert", "BeforeScroll", "OnStateChange(dsInsert)", "OnNewRecord", "OnDataChange()", "AfterInsert",
          "AfterScroll"}},
        {"Append", none, [](DataSet& d) { d.append(); },
         {"BeforeInsert", "BeforeScroll", "OnStateChange(dsInsert)", "OnNewRecord", "OnDataChange()", "AfterInsert",
          "AfterScroll"}},
        {"FieldAssignment", editing, [field](DataSet& d) { field(d, "DD").setAsInteger(9); },
         {"OnChange(DD)", "OnDataChange(DD)"}},
        {"FieldAssignmentInBrowse", none, [field](DataSet& d) { field(d, "DD").setAsInteger(9); },
         {"OnChange(DD)", "OnDataChange(DD)"}},
        {"PostEdit", editingModified, [](DataSet& d) { d.post(); },
         {"OnUpdateData", "BeforePost", "OnStateChange(dsBrowse)", "OnDataChange()", "AfterPost"}},
        {"PostInsert",
         [field](DataSet& d) {
             // The inserted row gets a NAME value before the post.
             d.insert();
             field(d, "NAME").setAsString("N");
         },
         [](DataSet& d) { d.post(); },
         {"OnUpdateData", "BeforePost", "OnStateChange(dsBrowse)", "OnDataChange()", "AfterPost"}},
        {"CancelEdit", editingModified, [](DataSet& d) { d.cancel(); },
         {"BeforeCancel", "OnStateChange(dsBrowse)", "OnDataChange()", "AfterCancel"}},
        {"CancelInsert", inserting, [](DataSet& d) { d.cancel(); },
         {"BeforeCancel", "BeforeScroll", "OnStateChange(dsBrowse)", "OnDataChange()", "AfterCancel",
          "AfterScroll"}},
        {"Delete", none, [](DataSet& d) { d.deleteRecord(); },
         {"BeforeDelete", "BeforeScroll", "OnStateChange(dsEdit)", "OnStateChange(dsBrowse)", "OnDataChange()",
          "AfterDelete", "AfterScroll"}},
        {"DeleteWhileInserting", inserting, [](DataSet& d) { d.deleteRecord(); },
         {"BeforeCancel", "BeforeScroll", "OnStateChange(dsBrowse)", "OnDataChange()", "AfterCancel",
          "AfterScroll"}},
        {"Close", none, [](DataSet& d) { d.close(); }, {"BeforeClose", "OnStateChange(dsInactive)", "AfterClose"}},
        {"CloseWhileEditing", editingModified, [](DataSet& d) { d.close(); },
         {"BeforeClose", "BeforeCancel", "OnStateChange(dsBrowse)", "OnDataChange()", "AfterCancel",
          "OnStateChange(dsInactive)", "AfterClose"}},
        {"Open", [](DataSet& d) { d.close(); }, [](DataSet& d) { d.open(); },
         {"BeforeOpen", "OnStateChange(dsBrowse)", "OnDataChange()", "AfterOpen"}},
        {"Next", none, [](DataSet& d) { d.next(); }, {"BeforeScroll", "OnDataChange()", "AfterScroll"}},
        {"Prior", atSecond, [](DataSet& d) { d.prior(); }, {"BeforeScroll", "OnDataChange()", "AfterScroll"}},
        {"First", atSecond, [](DataSet& d) { d.first(); }, {"BeforeScroll", "OnDataChange()", "AfterScroll"}},
        {"Last", none, [](DataSet& d) { d.last(); }, {"BeforeScroll", "OnDataChange()", "AfterScroll"}},
        {"SetRecNo", none, [](DataSet& d) { d.setRecNo(3); }, {"BeforeScroll", "OnDataChange()", "AfterScroll"}},
        // Eof already set: the before-scroll hook runs, nothing after it.
        {"NextAtEof", [](DataSet& d) { d.last(); d.next(); }, [](DataSet& d) { d.next(); }, {"BeforeScroll"}},
        {"NextAfterAssignment", editingModified, [](DataSet& d) { d.next(); },
         {"OnUpdateData", "OnUpdateData", "BeforePost", "OnStateChange(dsBrowse)", "OnDataChange()", "AfterPost",
          "BeforeScroll", "OnDataChange()", "AfterScroll"}},
        {"NextWithoutAssignment", editing, [](DataSet& d) { d.next(); },
         {"OnUpdateData", "BeforeCancel", "OnStateChange(dsBrowse)", "OnDataChange()", "AfterCancel", "BeforeScroll",
          "OnDataChange()", "AfterScroll"}},
    };
}

// Runs every case on a fresh dataset from the factory.
template <typename Factory>
void checkEventOrder(Factory& factory) {
    // Each case gets a fresh dataset and data source, so no case sees the state an earlier one
    // left.
    for (const EventOrderCase& c : eventOrderCases()) {
        SCOPED_TRACE(c.name);
        // Declared before the dataset, so it is destroyed after it.
        EventRecorder recorder;
        DataSource source("ds");
        // The factory needs a make() that returns a std::unique_ptr<DataSet>; each call must
        // produce the three-row table.
        std::unique_ptr<DataSet> dataSet = factory.make();
        // The source is bound before open, so its state and data changes can be watched once the
        // hooks are installed.
        source.setDataSet(dataSet.get());
        dataSet->open();
        // Runs before any hook is installed, so the events it causes never reach the recorder.
        c.prepare(*dataSet);
        recorder.watch(*dataSet);
        recorder.watch(source);
        // Installs both OnChange and OnValidate recorders on every field; the next loop removes
        // the validate one, so only OnChange lines appear in the expected lists.
        recorder.watchFields(*dataSet);
        // Field events are on the declared fields, which live as long as the dataset.
        for (int i = 0; i < dataSet->fieldCount(); ++i) dataSet->field(i).onValidate = nullptr;
        // Exceptions are not caught here, so an operation that throws ends the whole run of cases.
        c.operation(*dataSet);
        EXPECT_EQ(recorder.lines, c.expected);
    }
}

// An assignment inside OnDataChange is reported before the assignment that caused it returns.
template <typename Factory>
void checkNestedDataChange(Factory& factory) {
    // The source's own state and update events are not watched here; only field changes and the
    // custom data-change handler below are recorded.
    EventRecorder recorder;
    DataSource source("ds");
    std::unique_ptr<DataSet> dataSet = factory.make();
    source.setDataSet(dataSet.get());
    dataSet->open();
    // Assignments are made in edit state, so they change the current record's buffer.
    dataSet->edit();
    recorder.watchFields(*dataSet);
    // Validation lines are left out so that the expected list holds only change and data-change
    // lines.
    for (int i = 0; i < dataSet->fieldCount(); ++i) dataSet->field(i).onValidate = nullptr;
    // Replaces any earlier data-change handler with one that records and, for DD only, makes a
    // second assignment.
    source.onDataChange = [&](DataSource&, Field* field) {
        recorder.add("OnDataChange(" + (field ? field->fieldName() : std::string()) + ")");
        // Only a change of DD starts the nested assignment, so the change of NAME it causes does
        // not start another one.
        if (field != nullptr && field->fieldName() == "DD") {
            recorder.add("assigning NAME");
            dataSet->fieldByName("NAME").setAsString("X");
            recorder.add("assigned NAME");
        }
    };
    // The outer assignment; every line up to assigned DD must be recorded before this call
    // returns.
    dataSet->fieldByName("DD").setAsInteger(5);
    recorder.add("assigned DD");
    // The NAME events sit between assigning NAME and assigned NAME, and all of them come before
    // assigned DD, showing the nested report completes inside the outer call.
    EXPECT_EQ(recorder.lines, (Lines{"OnChange(DD)", "OnDataChange(DD)", "assigning NAME", "OnChange(NAME)",
                                     "OnDataChange(NAME)", "assigned NAME", "assigned DD"}));
}

}  // namespace dataset_test
