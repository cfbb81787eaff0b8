// Choosing the layout from the worker file, binding and opening the pair, and the width rule of
// the list tables, on generated lists and on a pair written by another program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "codecs/iran_system.h"
#include "dataset/string_field.h"
#include "editor/list/worker_row_rules.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

// The grid calls of an open: the parts only layout 1 has, then today's columns of the header and
// of the worker table, shown where the file has them.
std::vector<std::string> expectedGridCalls(bool layout1, const std::set<std::string>& todays = {}) {
    // The three worker columns and two header rows that only layout 1 has share one visibility
    // word, so layout 0 expects all five hidden.
    const std::string seen = layout1 ? " shown" : " hidden";
    std::vector<std::string> calls{"worker-column DSW_BDATE" + seen, "worker-column DSW_JOB" + seen,
                                   "worker-column PER_NATCOD" + seen, "header-row DSK_BIMH" + seen,
                                   "header-row MON_PYM" + seen};
    // A header row of today's is shown only when todays names it. With the default empty set all
    // three stay hidden, as for a generated list.
    for (const char* field : {"DSK_INC", "DSK_SPOUSE", "DSK_TBIM20"})
        calls.push_back(std::string("header-row ") + field + (todays.contains(field) ? " shown" : " hidden"));
    for (const char* field : {"DSW_INC", "DSW_SPOUSE", "DSW_BIME20"})
        calls.push_back(std::string("worker-column ") + field + (todays.contains(field) ? " shown" : " hidden"));
    // Callers compare this vector whole with the recorded calls, so its order must be the order in
    // which the document makes its grid calls.
    return calls;
}

// The four today's columns the template-style fixtures carry. DSK_TBIM20 and DSW_BIME20 are absent
// because, in the cases below, only the insurer-program fixture has them.
const std::set<std::string> kTemplateColumns{"DSK_INC", "DSK_SPOUSE", "DSW_INC", "DSW_SPOUSE"};

// Each layout gets its own folder, recorder and document, so nothing opened in one pass carries
// over into the other.
TEST(ListOpen, TheWorkerFileDecidesTheLayout) {
    // Layout 1 is run first and layout 0 second, and both take the same checks with the counts and
    // tables picked by layout1.
    for (const ListLayout layout : {ListLayout::Layout1, ListLayout::Layout0}) {
        const bool layout1 = layout == ListLayout::Layout1;
        TempFolder folder;
        GridRecorder grids;
        ListDocument document(&grids);
        openGeneratedList(document, folder, {.layout = layout, .workers = 3});

        // ASSERT ends this pass when the wrong layout is chosen, because every table reference
        // below is picked from the expected layout.
        ASSERT_EQ(document.layout(), layout);
        dataset::DbfTable& header = layout1 ? document.DSKKAR1 : document.DSKKAR0;
        dataset::DbfTable& worker = layout1 ? document.DSKWOR1 : document.DSKWOR0;
        // The data sources must point at the chosen layout's own table objects, not just at some
        // open table.
        EXPECT_EQ(document.dsDSKKAR.dataSet(), &header);
        EXPECT_EQ(document.dsDSKWOR.dataSet(), &worker);
        EXPECT_TRUE(header.active());
        EXPECT_TRUE(worker.active());
        // Layout 1 has three more worker fields (27 against 24) and two more header fields (23
        // against 21). This is in line with the three worker columns and two header rows that
        // expectedGridCalls shows only for layout 1.
        EXPECT_EQ(worker.fieldCount(), layout1 ? 27 : 24);
        EXPECT_EQ(header.fieldCount(), layout1 ? 23 : 21);
        // The generated list was asked for three worker rows.
        EXPECT_EQ(worker.recordCount(), 3);
        // The other layout's tables and the probe stay closed.
        EXPECT_FALSE((layout1 ? document.DSKKAR0 : document.DSKKAR1).active());
        EXPECT_FALSE((layout1 ? document.DSKWOR0 : document.DSKWOR1).active());
        // tmpDBF is the probe that reads the worker file to pick the layout. It must be closed
        // again once the real tables are open.
        EXPECT_FALSE(document.tmpDBF.active());
        EXPECT_EQ(document.tmpDBF.fieldCount(), 0) << "the probe declares no fields";
        // No todays set is passed, so a generated list shows none of today's columns in either
        // layout.
        EXPECT_EQ(grids.calls, expectedGridCalls(layout1));

        // Closing goes through the document, and the checks use the references taken above, so
        // they test the chosen layout's tables.
        document.closeListTables();
        EXPECT_FALSE(header.active());
        EXPECT_FALSE(worker.active());
    }
}

// One refused open: a label for failure output, the file shape written, the exact message
// expected, and whether the header table is still active afterwards.
struct BindingCase {
    const char* what;
    ListFileShape shape;
    const char* message;
    bool headerOpen;
};

TEST(ListOpen, BindingFailuresNameTheTableAndTheFieldLabel) {
    // Each message names the table object and the field's display label, not the column name. The
    // type cases also give the expected and the stored kind. Only the header case leaves the
    // header closed, since the header binds first.
    const BindingCase cases[] = {
        {"worker without DSW_ID1", {.omittedColumns = {"DSW_ID1"}}, "DSKWOR1: Field 'شماره بيمه' not found", true},
        {"header without DSK_TKOSO", {.omittedColumns = {"DSK_TKOSO"}}, "DSKKAR1: Field 'جمع سهم كارفرما' not found",
         false},
        {"daily wage as a 32-bit column",
         {.replacedColumns = {{"DSW_ROOZ", {"DSW_ROOZ", dataset::ftInteger, 9}}}},
         "DSKWOR1: Type mismatch for field 'دستمزد روزانه', expecting: LargeInt actual: Integer", true},
        {"first name as a number column",
         {.replacedColumns = {{"DSW_FNAME", {"DSW_FNAME", dataset::ftInteger, 9}}}},
         "DSKWOR1: Type mismatch for field 'نام', expecting: String actual: Integer", true},
        {"layout 0 worker without DSW_EDATE",
         {.layout = ListLayout::Layout0, .omittedColumns = {"DSW_EDATE"}}, "DSKWOR0: Field 'ترك كار' not found", true},
    };
    for (const BindingCase& c : cases) {
        TempFolder folder;
        // The generated layout follows the shape, so the layout 0 case writes layout 0 rows.
        ListContents list = generateSampleList({.layout = c.shape.layout, .workers = 2});
        // DSW_FNAME values are removed from every row, so no row carries text for the column that
        // one case retypes as a number.
        for (FieldValues& row : list.workers) row.erase("DSW_FNAME");
        writeListFiles(folder.folder(), c.shape, list.header, list.workers);
        ListDocument document;
        try {
            document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
            // ADD_FAILURE records the failure without leaving the loop, so the later cases still
            // run.
            ADD_FAILURE() << c.what << ": opened";
        } catch (const std::exception& e) {
            // The whole message must match, table prefix included.
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
        // The header opens before the worker table and stays open when only the worker fails.
        EXPECT_EQ(document.headerTable()->active(), c.headerOpen) << c.what;
        // No case may leave the worker table open after a failed bind.
        EXPECT_FALSE(document.workerTable()->active()) << c.what;
    }
}

// Both replaced columns are 32 bits or narrower and are accepted. This differs from the binding
// case above, where a 32-bit DSW_ROOZ is refused because a LargeInt is expected.
TEST(ListOpen, IntegerKindsOfAtMost32BitsBindToEachOther) {
    TempFolder folder;
    const ListContents list = generateSampleList({.workers = 2});
    ListFileShape shape;
    shape.replacedColumns = {{"DSW_DD", {"DSW_DD", dataset::ftInteger, 9}},
                             {"DSK_NUM", {"DSK_NUM", dataset::ftSmallint, 4}}};
    writeListFiles(folder.folder(), shape, list.header, list.workers);
    ListDocument document;
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    // The generated value is held as int64 in the row map, so it is compared through asLargeInt.
    EXPECT_EQ(document.DSKWOR1.fieldByName("DSW_DD").asLargeInt(), std::get<std::int64_t>(list.workers[0].at("DSW_DD")));
    // The expected 2 is the generated header's DSK_NUM, read back through the Smallint column.
    EXPECT_EQ(document.DSKKAR1.fieldByName("DSK_NUM").asInteger(), 2);
}

TEST(ListOpen, OneFileForBothTablesOpensOnlyWhenItCarriesBothLayouts) {
    TempFolder folder;
    const ListContents list = generateSampleList({.workers = 2});
    // H.DBF is written but never named in an open below; only LIST.DBF, which holds worker columns
    // alone, is used.
    writeListFiles(folder.folder(), {.headerName = "H.DBF", .workerName = "LIST.DBF"}, list.header, list.workers);
    {
        ListDocument document;
        try {
            // The same worker file is given for both tables. The header table binds first and
            // fails on a missing header field, so neither table opens.
            document.openList(folder.folder(), "LIST.DBF", "LIST.DBF");
            ADD_FAILURE() << "a worker file opened as the header";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "DSKKAR1: Field 'شماره كارگاه' not found");
        }
        EXPECT_FALSE(document.DSKKAR1.active());
        EXPECT_FALSE(document.DSKWOR1.active());
    }
    // A file with the fields of both tables serves as both.
    ListFileShape both{.workerName = "BOTH.DBF"};
    for (const LayoutField& field : layoutFields(ListLayout::Layout1, ListTable::Header)) {
        // Each layout field kind is mapped to a stored column type; any kind other than String,
        // Int64 and Int32 becomes Smallint.
        const dataset::FieldType type = field.kind == ValueKind::String  ? dataset::ftString
                                        : field.kind == ValueKind::Int64 ? dataset::ftLargeint
                                        : field.kind == ValueKind::Int32 ? dataset::ftInteger
                                                                         : dataset::ftSmallint;
        both.extraWorkerColumns.push_back({std::string(field.name), type, field.width});
    }
    // A single record holding the first worker row plus the header values. A range insert does not
    // overwrite, so the worker's value wins on any key both hold.
    writeListTable(folder.folder(), "BOTH.DBF", both, ListTable::Worker, 1,
                   [&](int, FieldValues& values) {
                       values = list.workers[0];
                       values.insert(list.header.begin(), list.header.end());
                   });
    ListDocument document;
    document.openList(folder.folder(), "BOTH.DBF", "BOTH.DBF");
    EXPECT_TRUE(document.DSKKAR1.active());
    EXPECT_TRUE(document.DSKWOR1.active());
}

TEST(ListOpen, WiderTextColumnsKeepTheirWidthAndNarrowerOnesNarrowTheField) {
    TempFolder folder;
    ListContents list = generateSampleList({.workers = 2});
    // Ten digits in a column made ten wide, wider than the 8 the plain list checks at the end.
    list.workers[0]["DSW_ID1"] = std::string("1234567890");
    const std::string longName(90, '\xA8');  // ninety Iran System letters
    list.workers[0]["DSW_FNAME"] = longName;
    ListFileShape shape;
    // DSW_ID1 and DSW_FNAME are widened and DSW_LNAME is narrowed from the declared 60 seen at the
    // end. DSW_DNAME is left as declared, so it keeps 60.
    shape.columnWidths = {{"DSW_ID1", 10}, {"DSW_FNAME", 100}, {"DSW_LNAME", 40}};
    writeListFiles(folder.folder(), shape, list.header, list.workers);

    ListDocument document;
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    dataset::DbfTable& worker = document.DSKWOR1;
    // Each field's size follows the file's column width, which is why values longer than the
    // declared size are read whole.
    EXPECT_EQ(worker.fieldByName("DSW_ID1").size(), 10);
    EXPECT_EQ(worker.fieldByName("DSW_FNAME").size(), 100);
    EXPECT_EQ(worker.fieldByName("DSW_LNAME").size(), 40);
    EXPECT_EQ(worker.fieldByName("DSW_DNAME").size(), 60);
    EXPECT_EQ(worker.fieldByName("DSW_ID1").asString(), "1234567890");
    EXPECT_EQ(worker.fieldByName("DSW_FNAME").asString(), longName);

    // Saving the row writes the stored values back whole.
    worker.edit();
    worker.fieldByName("DSW_IDNO").setText("777");
    worker.post();
    const std::string path = folder.file("DSKWOR00.DBF");
    EXPECT_EQ(readStoredValue(path, 0, "DSW_ID1"), "1234567890");
    EXPECT_EQ(readStoredValue(path, 0, "DSW_FNAME"), longName);
    EXPECT_EQ(readStoredValue(path, 0, "DSW_IDNO"), "777");

    // The declared width comes back for a list whose columns are as declared.
    document.closeListTables();
    TempFolder plain;
    writeSampleList(plain.folder(), {.workers = 1});
    document.openList(plain.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    // With columns as declared, the sizes return to 8, 60 and 60.
    EXPECT_EQ(worker.fieldByName("DSW_ID1").size(), 8);
    EXPECT_EQ(worker.fieldByName("DSW_FNAME").size(), 60);
    EXPECT_EQ(worker.fieldByName("DSW_LNAME").size(), 60);
}

// A worker or header file that cannot be what its header says is refused with the engine's
// reason, under the name of the table object that read it (the probe reads the worker file
// first), whether the engine raised it or ended the open silently (a file too short for a
// header, a header that gives no size): the list is never shown as empty tables.
TEST(ListOpen, DamagedListFilesAreRefusedByName) {
    // One damaged file: a label, which of the two files is damaged, the change made to its bytes,
    // and a text the engine's reason must contain.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // at builds a change that overwrites the bytes from offset onward. Offsets 8 and 10 hold the
    // header-size and record-size words that recordTails also reads.
    const auto at = [](std::size_t offset, std::string with) {
        return [offset, with](std::string& bytes) { bytes.replace(offset, with.size(), with); };
    };
    // The terminator case finds the header's last byte from the size word at 8 and 9 and
    // overwrites it with a space. Worker files are read first by the probe, and header files by
    // DSKKAR1.
    const Case cases[] = {
        {"worker header size 65535", "DSKWOR00.DBF", at(8, "\xFF\xFF"), "The header gives its size as 65535 bytes"},
        {"worker record size 65535", "DSKWOR00.DBF", at(10, "\xFF\xFF"), "record size as 65535 bytes"},
        {"worker header size 0", "DSKWOR00.DBF", at(8, std::string(2, '\0')), "The header gives its size as 0 bytes"},
        {"worker record size 0", "DSKWOR00.DBF", at(10, std::string(2, '\0')), "The header gives the record size as 0 bytes"},
        {"worker file of 5 bytes", "DSKWOR00.DBF", [](std::string& bytes) { bytes.resize(5); },
         "The file of 5 bytes ends inside its header"},
        {"worker file of 1 byte", "DSKWOR00.DBF", [](std::string& bytes) { bytes.resize(1); },
         "The file of 1 bytes ends inside its header"},
        {"header without its terminator", "DSKKAR00.DBF",
         [](std::string& bytes) { bytes[static_cast<unsigned char>(bytes[8]) + 256 * static_cast<unsigned char>(bytes[9]) - 1] = ' '; },
         "do not end with the byte 0x0D"},
        {"header file header size past its end", "DSKKAR00.DBF", at(8, "\xF0\x7F"), "The header gives its size as 32752 bytes"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // Every case starts from an undamaged twelve-row sample list written anew.
        writeSampleList(folder.folder(), {.workers = 12});
        const std::string path = folder.file(c.file);
        std::string bytes = fileBytes(path);
        c.damage(bytes);
        // The damaged bytes replace the file. The same bytes are kept to show afterwards that a
        // refused open wrote nothing.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        ListDocument document;
        try {
            document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
            ADD_FAILURE() << c.what << ": opened";
        } catch (const dbf::DbfError& e) {
            const std::string message = e.what();
            const std::string reader = std::string(c.file) == "DSKWOR00.DBF" ? "tmpDBF" : "DSKKAR1";
            // rfind at position 0 checks that the message begins with the reader's name and the
            // invalid-file prefix. The reason is then looked for anywhere in the message.
            EXPECT_EQ(message.rfind(reader + ": Invalid DBF file. ", 0), 0u) << c.what << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        }
        // Neither layout's worker table may be open, whichever layout the probe would have picked.
        EXPECT_FALSE(document.DSKWOR1.active() || document.DSKWOR0.active()) << c.what;
        EXPECT_EQ(fileBytes(path), bytes) << c.what << ": nothing written";
    }
}

// The stored bytes of every record from the given field offset to the record's end.
std::vector<std::string> recordTails(const std::string& path, int fromOffset) {
    const std::string bytes = fileBytes(path);
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                        (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    // The record count is read from the two bytes at offset 4, low byte first, like the size words
    // read by u16.
    const std::size_t count = static_cast<unsigned char>(bytes[4]) | (static_cast<unsigned char>(bytes[5]) << 8);
    const std::size_t headerSize = u16(8);
    const std::size_t recordSize = u16(10);
    std::vector<std::string> tails;
    // Record r starts at headerSize + r * recordSize, and fromOffset must not exceed recordSize.
    // For example, with headerSize 100, recordSize 50 and fromOffset 28, record 1's tail starts at
    // byte 178 and is 22 bytes long.
    for (std::size_t r = 0; r < count; ++r) {
        tails.push_back(bytes.substr(headerSize + r * recordSize + static_cast<std::size_t>(fromOffset),
                                     recordSize - static_cast<std::size_t>(fromOffset)));
    }
    // With fromOffset 0, each tail is the whole stored record, including the leading deletion-flag
    // byte that dBase record sizes count.
    return tails;
}

// Lists as clerks hand them in today open in layout 1 with the columns their files carry; a list
// without them opens as before, and a list opened after one with them does not keep them.
TEST(ListOpen, TodaysListsOpenWithTheColumnsTheirFilesCarry) {
    struct Case {
        const char* fixture;  // nullptr: a generated list of layout 1 as declared
        const char* headerName;
        const char* workerName;
        std::set<std::string> todays;
        int workerFields;
        int headerFields;
        dataset::FieldType spouseType;  // how DSW_SPOUSE is stored
    };
    // Template-style lists add two fields to each table over the generated 27 and 23, and the
    // insurer-program list adds three, one for each name in its todays set per table.
    const Case cases[] = {
        {"list-1404-template-layout", "DSKKAR00.DBF", "DSKWOR00.DBF", kTemplateColumns, 29, 25, dataset::ftString},
        {nullptr, "DSKKAR00.DBF", "DSKWOR00.DBF", {}, 27, 23, dataset::ftUnknown},
        {"list-1403-insurer-program-layout", "dskkar00.dbf", "dskwor00.dbf",
         {"DSK_INC", "DSK_SPOUSE", "DSK_TBIM20", "DSW_INC", "DSW_SPOUSE", "DSW_BIME20"}, 30, 26, dataset::ftLargeint},
        {"list-other-program", "DSKKAR00.DBF", "DSKWOR00.DBF", kTemplateColumns, 29, 25, dataset::ftString},
        {"list-empty-template", "dskkar00.dbf", "dskwor00.dbf", kTemplateColumns, 29, 25, dataset::ftString},
    };
    GridRecorder grids;
    // One document and one recorder serve every case, to show that a list without today's columns,
    // opened after one with them, does not keep them.
    ListDocument document(&grids);
    for (const Case& c : cases) {
        // Failures are labelled with the fixture name, or "generated" for the written list.
        SCOPED_TRACE(c.fixture != nullptr ? c.fixture : "generated");
        TempFolder folder;
        if (c.fixture != nullptr) copyFixture(folder, c.fixture);
        else writeSampleList(folder.folder(), {.workers = 2});
        // Calls are cleared and the tables closed before each open, so each case compares only the
        // grid calls of its own open.
        grids.calls.clear();
        document.closeListTables();
        document.openList(folder.folder(), c.headerName, c.workerName);
        ASSERT_EQ(document.layout(), ListLayout::Layout1);
        EXPECT_EQ(grids.calls, expectedGridCalls(true, c.todays));
        dataset::DbfTable& worker = document.DSKWOR1;
        dataset::DbfTable& header = document.DSKKAR1;
        EXPECT_EQ(worker.fieldCount(), c.workerFields);
        EXPECT_EQ(header.fieldCount(), c.headerFields);
        // DSW_KOSO never becomes a field, even where the file stores the column.
        EXPECT_EQ(worker.findField("DSW_KOSO"), nullptr) << "kept as stored, not shown";
        const dataset::Field* spouse = worker.findField("DSW_SPOUSE");
        // A missing DSW_SPOUSE counts as ftUnknown, which is what the generated case expects.
        EXPECT_EQ(spouse != nullptr ? spouse->dataType() : dataset::ftUnknown, c.spouseType);
        // Wherever DSW_INC exists it is typed LargeInt with this display label and is not
        // required, whatever the fixture.
        if (const dataset::Field* seniority = worker.findField("DSW_INC")) {
            EXPECT_EQ(seniority->dataType(), dataset::ftLargeint);
            EXPECT_EQ(seniority->displayLabel(), "پايه سنوات روزانه");
            EXPECT_FALSE(seniority->required());
        }
        // Lists with no rows skip the comparison with the stored bytes.
        if (worker.recordCount() > 0) {
            // The first row's amounts as the file's own reader sees them.
            const std::string path = folder.file(c.workerName);
            for (const char* field : {"DSW_INC", "DSW_SPOUSE"}) {
                if (worker.findField(field) == nullptr) continue;
                // The stored text is trimmed of blanks before it is compared with the number's
                // decimal text, because the column pads its value.
                EXPECT_EQ(std::to_string(worker.fieldByName(field).asLargeInt()),
                          trimBlanks(readStoredValue(path, 0, field)))
                    << field;
            }
        }
    }
}

// A number kept in a text column is typed as a number, Persian digits too, and stored as the
// column's text of it; what is no number, or does not fit the column, is refused and the field
// keeps what it had.
TEST(ListOpen, ANumberKeptAsTextIsEditedAsANumber) {
    TempFolder folder;
    copyFixture(folder, "list-other-program");
    ListDocument document;
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    dataset::DbfTable& worker = document.DSKWOR1;
    // In this fixture DSW_SPOUSE is stored as a text column, as the ftString case above shows, yet
    // it is edited as a number.
    dataset::Field& spouse = worker.fieldByName("DSW_SPOUSE");
    worker.edit();
    // Persian digits are accepted and read back as the same number.
    spouse.setText("۴۵۰۰۰۰۰");
    EXPECT_EQ(spouse.asLargeInt(), 4500000);
    struct Refused {
        const char* typed;
        const char* message;
    };
    // The first refusal is about fit: eleven digits in a column ten wide. The other two are
    // refused because they are not whole numbers.
    const Refused refused[] = {
        {"12345678901", "12345678901 در «حق تاهل» جا نمي شود؛ اين ستون 10 رقم دارد"},
        {"4.5", "'4.5' is not a valid value for field 'حق تاهل'"},
        {"abc", "'abc' is not a valid value for field 'حق تاهل'"},
    };
    for (const Refused& r : refused) {
        try {
            spouse.setText(r.typed);
            ADD_FAILURE() << r.typed << " was taken";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
        // Each refusal leaves the value set before it, 4500000.
        EXPECT_EQ(spouse.asLargeInt(), 4500000) << r.typed;
    }
    worker.post();
    const std::string path = folder.file("DSKWOR00.DBF");
    EXPECT_EQ(readStoredValue(path, 0, "DSW_SPOUSE"), "4500000") << "left-aligned text, as the column keeps it";
    const auto record = recordTails(path, 0)[0];
    // DSW_SPOUSE is the record's last ten bytes, so the seven digits are followed by three blanks.
    EXPECT_EQ(record.substr(record.size() - 10), "4500000   ");
}

TEST(ListOpen, AListOfAnotherProgramOpensInLayoutOneAndKeepsItsOwnBytes) {
    TempFolder folder;
    copyFixture(folder, "list-other-program");
    // The worker file's DSW_INC (N12) and DSW_SPOUSE (C10) fill the last 22 bytes of a record, the
    // header's DSK_INC and DSK_SPOUSE (N12 each) the last 24.
    const std::string workerPath = folder.file("DSKWOR00.DBF");
    const std::string headerPath = folder.file("DSKKAR00.DBF");
    // A tail taken from offset 0 is the whole record, so its length is the record size.
    const auto workerSize = recordTails(workerPath, 0)[0].size();
    const auto headerSize = recordTails(headerPath, 0)[0].size();
    // Snapshots of the trailing columns of every record, taken before the open, to compare with
    // after the save.
    const auto workerExtras = recordTails(workerPath, static_cast<int>(workerSize) - 22);
    const auto headerExtras = recordTails(headerPath, static_cast<int>(headerSize) - 24);

    GridRecorder grids;
    ListDocument document(&grids);
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
    ASSERT_EQ(document.layout(), ListLayout::Layout1);
    // This fixture carries the four template columns, so exactly those of today's columns are
    // shown.
    EXPECT_EQ(grids.calls, expectedGridCalls(true, kTemplateColumns));
    dataset::DbfTable& worker = document.DSKWOR1;
    EXPECT_EQ(worker.fieldCount(), 29);
    EXPECT_EQ(worker.recordCount(), 3);
    EXPECT_EQ(worker.fieldByName("DSW_FNAME").displayText(), "علي");
    // Its joined alef after reh reads as the same word.
    EXPECT_EQ(worker.fieldByName("DSW_NAT").displayText(), "ايراني");

    // The last of the three rows is edited, index 2 in the file.
    worker.last();
    worker.edit();
    worker.fieldByName("DSW_MAZ").setText("4500000");  // a money change: the header is posted too
    worker.fieldByName("DSW_FNAME").setText("رضا");
    worker.post();
    EXPECT_EQ(readStoredValue(workerPath, 2, "DSW_MAZ"), "4500000");
    // Names are stored in Iran System encoding, so the expected bytes come from the same codec.
    EXPECT_EQ(readStoredValue(workerPath, 2, "DSW_FNAME"), codecs::unicodeToIranSystem("رضا"));

    // The trailing columns of every record, the edited one included, and those of the header file
    // must come back byte for byte.
    EXPECT_EQ(recordTails(workerPath, static_cast<int>(workerSize) - 22), workerExtras);
    EXPECT_EQ(recordTails(headerPath, static_cast<int>(headerSize) - 24), headerExtras);
}

}  // namespace
}  // namespace editor::test
