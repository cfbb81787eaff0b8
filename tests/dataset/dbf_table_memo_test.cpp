// Memo fields through the table object: memo text read and written with the row, held back
// until the row is posted and dropped by a cancel, memo streams and their change notification,
// translation between the file's code page and the program's, memory tables and packing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "dataset/blob_fields.h"
#include "dataset/data_source.h"
#include "dbf/dbf_file.h"
#include "dbf/index/index_errors.h"
#include "dbf/field_value.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using namespace dataset;

// Reads the whole file in binary mode; a path that cannot be opened yields an empty string rather
// than an error, so comparing two reads of a missing memo file still passes.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns the what() text of a std::exception the operation throws, or an empty string when it
// throws nothing; exceptions of other types pass through to the caller.
std::string messageOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Each test builds its own table through create() in a fresh temporary folder; the table object is
// replaced on every create() call.
class DbfTableMemo : public ::testing::Test {
protected:
    // A new table KEY C(8), NOTE M at the level, opened.
    DbfTable& create(int level, int languageId = 0) {
        // A new table named "T" over M.DBF in the fixture's folder; the name appears as the prefix
        // of its error messages.
        table = std::make_unique<DbfTable>("T");
        table->setFilePath(folder.folder());
        table->setTableName("M.DBF");
        table->setTableLevel(level);
        // Zero means no language id is set, so the table keeps whatever code page it gets by
        // default.
        if (languageId != 0) table->setLanguageId(languageId);
        table->fieldDefs().add({"KEY", ftString, 8});
        table->fieldDefs().add({"NOTE", ftMemo});
        table->createTable();
        // The definitions are cleared once the file is created; the opened table has KEY as field
        // 0 and NOTE as field 1, the order block() relies on.
        table->fieldDefs().clear();
        table->open();
        return *table;
    }
    void appendRow(const std::string& key, const std::string& note) {
        table->append();
        table->fieldByName("KEY").setAsString(key);
        // An empty note is not assigned at all, so the row's memo stays null, as the third row of
        // the first test checks.
        if (!note.empty()) table->fieldByName("NOTE").setAsString(note);
        table->post();
    }
    std::string note() { return table->fieldByName("NOTE").asString(); }
    // The memo block number the current row's record holds.
    std::int64_t block() {
        dbf::DbfFile& file = *table->dbfFile();
        std::string image(static_cast<std::size_t>(file.recordSize()), ' ');
        file.readRecord(table->physicalRecNo(), image.data());
        const dbf::FieldValue value = dbf::readFieldValue(file, 1, image.data());
        return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0;
    }
    // Level 3 and 4 tables are checked for M.dbt and level 25 for M.fpt by trying both names; an
    // empty path means neither exists.
    std::filesystem::path memoPath() const {
        for (const char* name : {"M.dbt", "M.fpt"})
            if (std::filesystem::exists(folder.path() / name)) return folder.path() / name;
        return {};
    }

    TempFolder folder;
    std::unique_ptr<DbfTable> table;
};

TEST_F(DbfTableMemo, MemoTextsGoWithTheirRowsAtEveryLevel) {
    // After each level the folder is emptied and recreated so the next create() starts without the
    // previous level's table or memo file.
    for (int level : {3, 4, 25}) {
        SCOPED_TRACE(level);
        create(level);
        EXPECT_NE(dynamic_cast<dataset::MemoField*>(&table->fieldByName("NOTE")), nullptr);
        appendRow("a", "first\r\nmemo");
        appendRow("b", std::string(1500, 'b'));
        appendRow("c", "");
        table->close();
        // Closing and reopening makes the checks read the memos back from the files rather than
        // from values held since the appends.
        table->open();
        EXPECT_EQ(note(), "first\r\nmemo");
        EXPECT_FALSE(table->fieldByName("NOTE").isNull());
        table->next();
        EXPECT_EQ(note(), std::string(1500, 'b'));
        table->next();
        EXPECT_EQ(note(), "");
        EXPECT_TRUE(table->fieldByName("NOTE").isNull());
        table->close();
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directory(folder.path());
    }
}

TEST_F(DbfTableMemo, ShorterTextKeepsItsBlocksLongerTextMoves) {
    create(4);
    appendRow("a", std::string(700, 'a'));
    appendRow("b", "bee");
    table->first();
    // The block of the 700-character memo; a shorter text must reuse it, while the 2000-character
    // text on the second row must move to a higher block number.
    const std::int64_t first = block();
    table->edit();
    table->fieldByName("NOTE").setAsString("short");
    table->post();
    EXPECT_EQ(block(), first);
    EXPECT_EQ(note(), "short");
    table->next();
    const std::int64_t second = block();
    table->edit();
    table->fieldByName("NOTE").setAsString(std::string(2000, 'z'));
    table->post();
    EXPECT_GT(block(), second);
    EXPECT_EQ(note(), std::string(2000, 'z'));
    table->first();
    EXPECT_EQ(note(), "short");
    // Cleared: the record holds no block number.
    table->edit();
    table->fieldByName("NOTE").clear();
    table->post();
    EXPECT_EQ(block(), 0);
    EXPECT_TRUE(table->fieldByName("NOTE").isNull());
}

TEST_F(DbfTableMemo, WrittenTextWaitsForPostAndGoesWithCancel) {
    create(25);
    appendRow("a", "kept");
    // Byte snapshot of the memo file with only "kept" in it; neither the pending edit nor the
    // cancelled append may alter it.
    const std::string memoBefore = fileBytes(memoPath());
    table->first();
    table->edit();
    table->fieldByName("NOTE").setAsString("pending text");
    EXPECT_EQ(note(), "pending text") << "the row shows what was written";
    EXPECT_EQ(fileBytes(memoPath()), memoBefore) << "nothing reaches the file before Post";
    table->cancel();
    EXPECT_EQ(note(), "kept");
    EXPECT_EQ(fileBytes(memoPath()), memoBefore);

    // A new row's memo goes with the row as well.
    table->append();
    table->fieldByName("NOTE").setAsString(std::string(900, 'n'));
    EXPECT_FALSE(table->fieldByName("NOTE").isNull());
    table->cancel();
    // The cancelled append left no row behind, only the first one.
    EXPECT_EQ(table->recordCount(), 1);
    EXPECT_EQ(fileBytes(memoPath()), memoBefore);
}

// A row a unique index refuses writes no memo either: not over the row's own memo (a shorter
// text would take its blocks in place) and not at the end of the memo file. Every file stays as
// it was, and the same change posts once its key is mended.
TEST_F(DbfTableMemo, ARowAKeyRefusesWritesNoMemo) {
    struct Case {
        const char* what;
        bool edit;                 // the second row edited, or a row appended
        std::string text;
    };
    const Case cases[] = {
        {"edit, shorter text in the row's blocks", true, "short"},
        {"edit, longer text to new blocks", true, std::string(1500, 'z')},
        {"append with a memo", false, std::string(900, 'n')},
    };
    for (const int level : {3, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(level) + " " + c.what);
            // The table is released before its files are removed, and the folder is emptied so
            // each level and case starts from a new table, memo file and index.
            table.reset();
            for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove(entry.path());
            create(level);
            table->addIndex("UKEY", "KEY", dataset::ixUnique);
            appendRow("a", "alpha");
            appendRow("b", std::string(700, 'b'));
            std::map<std::string, std::string> before;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
                before[entry.path().filename().string()] = fileBytes(entry.path());
            // Exactly three files: the table, its memo file and the file holding the UKEY tag.
            ASSERT_EQ(before.size(), 3u) << "table, memo file and index";
            if (c.edit) {
                table->last();
                table->edit();
            } else {
                table->append();
            }
            // "a" is the first row's key, so UKEY refuses the post whether the second row is
            // edited or a third is appended.
            table->fieldByName("KEY").setAsString("a");
            table->fieldByName("NOTE").setAsString(c.text);
            EXPECT_THROW(table->post(), dbf::index::DbfKeyViolationError);
            for (const auto& [name, bytes] : before)
                EXPECT_TRUE(fileBytes(folder.path() / name) == bytes) << name << " changed";
            // The refused post leaves the change pending, so only the key is mended and the same
            // memo text goes in with the second post.
            table->fieldByName("KEY").setAsString("c");
            table->post();
            EXPECT_EQ(note(), c.text);
            table->first();
            EXPECT_EQ(note(), "alpha");
            // Only an append leaves row "b" untouched; in the edit cases that row now holds the
            // new text.
            if (!c.edit) {
                table->next();
                EXPECT_EQ(note(), std::string(700, 'b'));
            }
            table->close();
        }
    }
}

TEST_F(DbfTableMemo, StreamsNeedEditingToWriteAndReportTheirChangeWhenGivenBack) {
    create(3);
    appendRow("a", "one");
    table->first();
    Field& memo = table->fieldByName("NOTE");
    // A writing stream is refused while the table browses, with the message prefixed by the
    // table's name "T".
    EXPECT_EQ(messageOf([&] { table->createBlobStream(memo, dataset::bmWrite); }),
              "T: Dataset not in edit or insert mode");
    {
        // The reader lives only in this block: it returns the 3 bytes of "one" into an 8-byte
        // buffer and refuses writes.
        BlobStreamRef reader = table->createBlobStream(memo, dataset::bmRead);
        EXPECT_EQ(reader->data(), "one");
        char buffer[8] = {};
        EXPECT_EQ(reader->read(buffer, sizeof buffer), 3u);
        EXPECT_THROW(reader->write("x"), DatabaseError);
    }

    DataSource source{"ds"};
    source.setDataSet(table.get());
    std::vector<std::string> changes;
    // Records the name of each field the data source reports as changed, or "-" when no field is
    // given.
    source.onDataChange = [&](DataSource&, Field* field) { changes.push_back(field != nullptr ? field->fieldName() : "-"); };
    table->edit();
    // Notifications raised by edit() itself are dropped so that only the stream's is counted.
    changes.clear();
    {
        BlobStreamRef writer = table->createBlobStream(memo, dataset::bmReadWrite);
        // Positioned at the end, the write appends " two" to "one" instead of overwriting it.
        writer->setPosition(writer->size());
        writer->write(" two");
        EXPECT_TRUE(changes.empty()) << "not before the stream is given back";
    }
    // The change is reported once, when the writer leaves its block and the stream is given back.
    EXPECT_EQ(changes, std::vector<std::string>{"NOTE"});
    EXPECT_TRUE(table->modified());
    table->post();
    EXPECT_EQ(note(), "one two");

    // Opened for reading and writing but only read: the memo stays whole.
    table->edit();
    { BlobStreamRef untouched = table->createBlobStream(memo, dataset::bmReadWrite); }
    table->post();
    EXPECT_EQ(note(), "one two");

    // Written over from the start: what lies after the written part goes.
    table->edit();
    {
        BlobStreamRef writer = table->createBlobStream(memo, dataset::bmReadWrite);
        // Written from position 0, "ONE" replaces all of "one two"; the rest is cut off, not kept.
        writer->write("ONE");
    }
    table->post();
    EXPECT_EQ(note(), "ONE");
}

TEST_F(DbfTableMemo, MemoTextIsTranslatedBetweenTheFilesCodePageAndTheProgramsUnlessAskedNotTo) {
    create(25, 0x01);  // code page 437; the program's ANSI code page is 1256
    ASSERT_EQ(table->codePage(), 437);
    appendRow("a", "caf\xE9");  // e acute in 1256
    // text() gives the value translated for display, while the bytes read straight from the record
    // show the file's code page.
    EXPECT_EQ(table->fieldByName("NOTE").text(), "café");
    dbf::DbfFile& file = *table->dbfFile();
    std::string image(static_cast<std::size_t>(file.recordSize()), ' ');
    file.readRecord(1, image.data());
    EXPECT_EQ(file.readMemoField(1, image.data()), "caf\x82") << "e acute in 437";

    // With translation off the field hands out and takes the file's bytes unchanged, so "raw\x82"
    // is stored exactly as written.
    table->fieldByName("NOTE").setTransliterate(false);
    EXPECT_EQ(note(), "caf\x82");
    table->edit();
    table->fieldByName("NOTE").setAsString("raw\x82");
    table->post();
    file.readRecord(1, image.data());
    EXPECT_EQ(file.readMemoField(1, image.data()), "raw\x82");
}

TEST_F(DbfTableMemo, MemoryTablesKeepTheirMemos) {
    // A memory table has no file path or table name; its rows and memos outlive close and open,
    // and the folder stays empty.
    table = std::make_unique<DbfTable>("MEM");
    table->setStorage(dataset::stoMemory);
    table->setTableLevel(25);
    table->fieldDefs().add({"KEY", ftString, 8});
    table->fieldDefs().add({"NOTE", ftMemo});
    table->open();
    appendRow("a", "in memory");
    appendRow("b", std::string(300, 'm'));
    table->close();
    table->open();
    EXPECT_EQ(note(), "in memory");
    table->last();
    EXPECT_EQ(note(), std::string(300, 'm'));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(DbfTableMemo, PackingKeepsTheMemosOfTheRowsLeft) {
    create(3);
    appendRow("a", "alpha");
    appendRow("b", std::string(600, 'b'));
    appendRow("c", "gamma");
    table->first();
    table->next();
    table->deleteRecord();
    table->close();
    // The table is reopened exclusively before packTable removes the deleted second row.
    table->setExclusive(true);
    table->open();
    table->packTable();
    // Two rows remain, and each still reads its own memo: "alpha" and "gamma", not the deleted
    // row's 600 characters.
    EXPECT_EQ(table->recordCount(), 2);
    table->first();
    EXPECT_EQ(note(), "alpha");
    table->next();
    EXPECT_EQ(note(), "gamma");
}

}  // namespace
}  // namespace dataset_test
