// Opening and closing the table object on real files: where it looks for the file, field
// definitions from the file, binding of declared fields, tables created when missing or kept
// in memory, and the translation of text between the file's code page and the program's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dataset/data_source.h"
#include "dataset/table_folder.h"
#include "dbf/dbf_globals.h"
#include "event_recorder.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;

// Returns the text of any std::exception thrown by operation, or "(no error)", so an expected
// error text fits in one EXPECT_EQ.
std::string messageOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// An empty folder means the executable's folder. Folders are stored with a trailing slash, and
// relative ones are resolved against the executable folder. absolutePath also collapses "." and
// "..". A table name that has a folder in it is split, and the folder becomes filePath.
TEST(DbfTableFolders, FolderResolution) {
    DbfTable table("T");
    EXPECT_EQ(table.filePath(), "");
    EXPECT_EQ(table.filePathFull(), dataset::executableFolder());
    table.setFilePath("lists");
    EXPECT_EQ(table.filePath(), "lists/");
    EXPECT_EQ(table.filePathFull(), dataset::executableFolder() + "lists/");
    table.setFilePath("lists/../other/.");
    EXPECT_EQ(table.absolutePath(), dataset::executableFolder() + "other/");
    table.setTableName("/data/2024/DSKWOR00.DBF");
    EXPECT_EQ(table.tableName(), "DSKWOR00.DBF");
    EXPECT_EQ(table.filePath(), "/data/2024/");
    EXPECT_EQ(table.fullFileName(), "/data/2024/DSKWOR00.DBF");

    // Another base folder for relative folders.
    auto saved = dataset::basePathProvider();
    // The provider is global. It is restored after the check so that later tests resolve against
    // the default folder again.
    dataset::basePathProvider() = [] { return std::string("/base/"); };
    table.setFilePath("sub");
    EXPECT_EQ(table.filePathFull(), "/base/sub/");
    dataset::basePathProvider() = saved;
}

// Each setter that would change the file or its format throws while the table is open.
TEST(DbfTableFolders, FolderCannotChangeWhileOpen) {
    TempFolder folder;
    writeDbf(folder.path() / "W.DBF", kWorkerColumns, workerRows(1));
    auto table = declaredTable(folder, "W.DBF");
    table->open();
    EXPECT_EQ(messageOf([&] { table->setFilePath("/elsewhere"); }),
              "T: Cannot perform this operation on an open dataset");
    EXPECT_EQ(messageOf([&] { table->setTableName("/elsewhere/X.DBF"); }),
              "T: Cannot perform this operation on an open dataset");
    EXPECT_EQ(table->tableName(), "X.DBF");  // the name part was stored before the refusal
    EXPECT_EQ(table->filePath(), folder.folder());
    EXPECT_EQ(messageOf([&] { table->setLanguageId(3); }), "T: Cannot perform this operation on an open dataset");
    EXPECT_EQ(messageOf([&] { table->setTableLevel(7); }), "T: Cannot perform this operation on an open dataset");
    table->setTableLevel(6);  // not a level: ignored, no error
    EXPECT_EQ(table->tableLevel(), 3);
}

// plainTable declares no fields, so all fields come from the file's header. Its name, tmpDBF,
// prefixes its error texts.
class DbfTableOpen : public ::testing::Test {
protected:
    std::filesystem::path path(const char* name = "W.DBF") const { return folder.path() / name; }
    std::unique_ptr<DbfTable> plainTable(const char* name = "W.DBF") {
        auto table = std::make_unique<DbfTable>("tmpDBF");
        table->setFilePath(folder.folder());
        table->setTableName(name);
        return table;
    }
    TempFolder folder;
};

TEST_F(DbfTableOpen, MissingFileFailsTheOpenAndLeavesTheTableClosed) {
    auto table = plainTable("NONE.DBF");
    EventRecorder recorder;
    recorder.watch(*table);
    // The message carries the full path built from folder and name. Only BeforeOpen fires, and the
    // table stays closed with no file object.
    EXPECT_EQ(messageOf([&] { table->open(); }), "Open: file not found: \"" + path("NONE.DBF").string() + "\".");
    EXPECT_FALSE(table->active());
    EXPECT_EQ(table->dbfFile(), nullptr);
    EXPECT_EQ(recorder.lines, (Lines{"BeforeOpen"}));
}

// The three NAME columns differ only in case; the 'N' column of width 3 is the smallint, the 'N'
// column of width 8 with 2 decimals the float. Language byte 0x7E is written into the header.
TEST_F(DbfTableOpen, FieldsWithoutDeclarationsComeFromTheFile) {
    writeDbf(path(), {{"NAME", 'C', 10}, {"name", 'C', 5}, {"Name", 'N', 3}, {"DSW_BDATE", 'C', 8}, {"RATE", 'N', 8, 2}},
             {{{"AB", "CD", "12", "13990101", "1.25"}}}, 0x7E);
    auto table = plainTable();
    table->open();
    ASSERT_EQ(table->fieldCount(), 5);
    // Stored names are read in upper case; the second and third of a name get suffixes.
    EXPECT_EQ(table->field(1).fieldName(), "NAME2");
    EXPECT_EQ(table->field(2).fieldName(), "NAME3");
    EXPECT_EQ(table->dbfFieldDefs()->items(1).fieldName(), "NAME2");
    EXPECT_EQ(table->field(2).dataType(), ftSmallint);
    EXPECT_EQ(table->field(4).dataType(), ftFloat);
    // The C column keeps its width; the numeric column reports size 0.
    EXPECT_EQ(table->fieldDefs()[0].size, 10);
    EXPECT_EQ(table->fieldDefs()[2].size, 0);
    // findField matches names without regard to case.
    EXPECT_NE(table->findField("dsw_bdate"), nullptr);
    EXPECT_EQ(table->fieldByName("NAME2").asString(), "CD");
    EXPECT_EQ(table->fieldByName("Name3").asInteger(), 12);
    EXPECT_DOUBLE_EQ(table->fieldByName("RATE").asFloat(), 1.25);
    EXPECT_EQ(table->tableLevel(), 5);  // version byte 3 with a language driver
    EXPECT_EQ(table->languageId(), 0x7E);
    EXPECT_EQ(table->codePage(), 1256);
    table->close();
    // Closing drops the fields, the code page and the file's own definitions.
    EXPECT_EQ(table->fieldCount(), 0);
    EXPECT_EQ(table->codePage(), 0);
    EXPECT_EQ(table->dbfFieldDefs(), nullptr);
    // The definitions stay readable while closed.
    EXPECT_EQ(table->fieldDefs().count(), 5);
}

TEST_F(DbfTableOpen, DefinitionsOfAClosedTableAreReadOnDemand) {
    writeDbf(path(), kWorkerColumns, {});
    auto table = plainTable();
    // update() reads the header of the closed file without opening the table.
    table->fieldDefs().update();
    ASSERT_EQ(table->fieldDefs().count(), 3);
    EXPECT_EQ(table->fieldDefs()[1].dataType, ftSmallint);
    EXPECT_EQ(table->fieldDefs()[2].dataType, ftLargeint);
    EXPECT_FALSE(table->active());
}

TEST_F(DbfTableOpen, DeclaredFieldsBindByNameAndType) {
    // The file stores 40 characters in WIDE and 20 in NARROW, against declared sizes of 60 and 10.
    writeDbf(path(), {{"WIDE", 'C', 40}, {"NARROW", 'C', 20}, {"COUNT", 'N', 8}},
             {{{"0123456789012345678901234567890123456789", "abcdefghijklmnopqrst", "5"}}});
    {
        DbfTable table("DSKWOR1");
        table.setFilePath(folder.folder());
        table.setTableName("W.DBF");
        auto& wide = table.createField<StringField>("WIDE", 60);
        auto& narrow = table.createField<StringField>("NARROW", 10);
        auto& count = table.createField<SmallintField>("COUNT");
        table.open();
        // A declared size larger than the column takes the column's width. A smaller one is kept,
        // and values are cut to it.
        EXPECT_EQ(wide.size(), 40);
        EXPECT_EQ(narrow.size(), 10);
        EXPECT_EQ(narrow.asString(), "abcdefghij");  // cut to the declared size
        EXPECT_EQ(count.asInteger(), 5);
        EXPECT_EQ(table.findField("WIDE"), &wide);
        EXPECT_EQ(table.findField("OTHER"), nullptr);
        EXPECT_EQ(table.fieldCount(), 3);
    }
    DbfTable table("DSKWOR1");
    table.setFilePath(folder.folder());
    table.setTableName("W.DBF");
    // A LargeInt declared against the 'N' column of width 8 is refused with a message naming both
    // types, and the open fails.
    table.createField<LargeintField>("COUNT");
    EXPECT_EQ(messageOf([&] { table.open(); }),
              "DSKWOR1: Type mismatch for field 'COUNT', expecting: LargeInt actual: Integer");
    EXPECT_FALSE(table.active());
}

TEST_F(DbfTableOpen, ClosingWhileEditingDiscardsTheChange) {
    writeDbf(path(), kWorkerColumns, workerRows(1));
    auto table = declaredTable(folder, "W.DBF");
    table->open();
    table->edit();
    table->fieldByName("NAME").setAsString("LOST");
    table->close();
    // The first record starts with the deletion byte and then NAME, so " A" means unchanged and
    // not deleted.
    EXPECT_EQ(readDbfRecords(path())[0].substr(0, 2), " A");
    table->open();
    table->edit();  // the row lock was given back
    table->cancel();
}

TEST_F(DbfTableOpen, MissingTableIsCreatedFromTheDefinitionsWhenAsked) {
    auto table = plainTable("NEW.DBF");
    table->setOpenMode(dataset::omAutoCreate);
    table->fieldDefs().add({"CODE", ftString, 6});
    table->fieldDefs().add({"DD", ftSmallint});

    bool asked = false;
    // Setting doCreate to false stops the open with SilentAbort, and no file is written.
    table->beforeAutoCreate = [&](DbfTable&, bool& doCreate) {
        asked = true;
        doCreate = false;
    };
    EXPECT_THROW(table->open(), SilentAbort);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(table->active());
    EXPECT_FALSE(std::filesystem::exists(path("NEW.DBF")));

    // Without a handler, the open builds NEW.DBF from the two field definitions.
    table->beforeAutoCreate = nullptr;
    table->open();
    EXPECT_TRUE(std::filesystem::exists(path("NEW.DBF")));
    EXPECT_TRUE(table->isEmpty());
    table->append();
    table->fieldByName("CODE").setAsString("X1");
    table->fieldByName("DD").setAsInteger(30);
    table->post();
    table->close();
    const auto records = readDbfRecords(path("NEW.DBF"));
    ASSERT_EQ(records.size(), 1u);
    // The stored record is the deletion byte followed by CODE.
    EXPECT_EQ(records[0].substr(0, 3), " X1");
}

TEST_F(DbfTableOpen, TableKeptInMemory) {
    auto table = std::make_unique<DbfTable>("MEM");
    // Rows live in the object and outlive close and open. The empty folder check shows that
    // nothing went to disk.
    table->setStorage(dataset::stoMemory);
    table->fieldDefs().add({"NAME", ftString, 8});
    table->fieldDefs().add({"DD", ftInteger});
    table->open();
    for (int i = 1; i <= 3; ++i) {
        table->append();
        table->fieldByName("NAME").setAsString("N" + std::to_string(i));
        table->fieldByName("DD").setAsInteger(i);
        table->post();
    }
    table->close();
    table->open();  // the rows are still there
    EXPECT_EQ(table->recordCount(), 3);
    table->last();
    EXPECT_EQ(table->fieldByName("NAME").asString(), "N3");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(DbfTableOpen, TableInACallersStream) {
    writeDbf(path(), kWorkerColumns, workerRows(3, {2}));
    dbf::MemoryStream stream;
    {
        std::ifstream in(path(), std::ios::binary);
        stream.data().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(path());
    DbfTable table("MEM");
    table.setStorage(dataset::stoMemory);
    table.setUserStream(&stream);
    table.open();
    // Row 2 is marked deleted: 3 stored, 2 visible.
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(table.exactRecordCount(), 2);
    table.last();
    EXPECT_EQ(table.fieldByName("NAME").asString(), "C");
    table.edit();
    table.fieldByName("NAME").setAsString("Z");
    table.post();
    table.close();
    // The change is in the caller's bytes.
    const std::string bytes(stream.data().begin(), stream.data().end());
    // The deletion byte followed by NAME padded to 10 characters.
    EXPECT_NE(bytes.find(" Z         "), std::string::npos);
}

// Code page in use and translation: a file whose language byte is 0 on the program's platform
// (ANSI 1256, user locale without a language driver) keeps every byte as it is.
TEST_F(DbfTableOpen, BytesOfALanguageByteZeroFilePassUnchanged) {
    std::string high;
    // Sampled high bytes: 0x80, 0x8D, and so on, up to 0xFF.
    for (int c = 0x80; c <= 0xFF; c += 13) high += static_cast<char>(c);
    writeDbf(path(), {{"TEXT", 'C', 20}}, {{{high}}}, 0);
    auto table = plainTable();
    std::vector<dbf::DbfLanguageAction> offered;
    // The handler records the action it is offered without changing it, so laReadOnly stays the
    // choice. Even so, canModify stays true and the bytes are written back unchanged.
    table->onLanguageWarning = [&](DbfTable&, dbf::DbfLanguageAction& action) { offered.push_back(action); };
    table->open();
    EXPECT_EQ(table->codePage(), 0);
    EXPECT_EQ(table->translationMode(), dbf::tmNoneAvailable);
    EXPECT_EQ(offered, (std::vector<dbf::DbfLanguageAction>{dbf::laReadOnly}));
    EXPECT_TRUE(table->canModify());
    EXPECT_EQ(table->fieldByName("TEXT").asString(), high);
    table->edit();
    table->fieldByName("TEXT").setAsString(high + "\xC7");
    table->post();
    EXPECT_EQ(readDbfRecords(path())[0].substr(1, high.size() + 1), high + "\xC7");
}

TEST_F(DbfTableOpen, LanguageWarningActions) {
    struct Case {
        dbf::DbfLanguageAction action;
        int codePage;
        dbf::DbfTranslationMode mode;
    };
    const Case cases[] = {
        {dbf::laReadOnly, 0, dbf::tmNoneAvailable},
        {dbf::laForceOEM, 720, dbf::tmSimple},
        {dbf::laForceANSI, 1256, dbf::tmNoneNeeded},
        {dbf::laDefault, 1256, dbf::tmNoneNeeded},
    };
    writeDbf(path(), {{"TEXT", 'C', 4}}, {{{"\xC7"}}}, 0);
    // Each case opens a new table object on the same file, and its handler picks the action. The
    // pair of code page and mode follows from that choice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        auto table = plainTable();
        table->onLanguageWarning = [&](DbfTable&, dbf::DbfLanguageAction& action) { action = c.action; };
        table->open();
        EXPECT_EQ(table->codePage(), c.codePage);
        EXPECT_EQ(table->translationMode(), c.mode);
    }
    // An installed code page other than ANSI and OEM is translated through Unicode.
    writeDbf(path(), {{"TEXT", 'C', 4}}, {{{"\x82"}}}, 0x01);  // code page 437: e acute
    auto table = plainTable();
    table->open();
    EXPECT_EQ(table->codePage(), 437);
    EXPECT_EQ(table->translationMode(), dbf::tmAdvanced);
    EXPECT_EQ(table->fieldByName("TEXT").text(), "é");
}

TEST_F(DbfTableOpen, TranslateHandlerConvertsStringValues) {
    writeDbf(path(), {{"TEXT", 'C', 6}}, {{{"abc"}}}, 0x7E);
    auto table = plainTable();
    // Values are upper-cased when read from the file and lower-cased when written to it. The
    // file's "abc" reads as "ABC", and "XYZ" is stored as "xyz".
    table->onTranslate = [](DbfTable&, std::string_view source, std::string& destination, bool toFile) {
        destination = std::string(source);
        for (char& c : destination) c = static_cast<char>(toFile ? std::tolower(c) : std::toupper(c));
        return -1;
    };
    table->open();
    EXPECT_EQ(table->fieldByName("TEXT").asString(), "ABC");
    table->edit();
    table->fieldByName("TEXT").setAsString("XYZ");
    table->post();
    EXPECT_EQ(readDbfRecords(path())[0].substr(1, 3), "xyz");
}

TEST_F(DbfTableOpen, CalculatedAndLookupFields) {
    writeDbf(path("CODES.DBF"), {{"CODE", 'N', 3}, {"TITLE", 'C', 8}}, {{{"1", "one"}}, {{"2", "two"}}});
    writeDbf(path(), kWorkerColumns, workerRows(3));
    auto codes = plainTable("CODES.DBF");
    codes->open();
    auto table = declaredTable(folder, "W.DBF");
    // TITLE is looked up in CODES by matching this row's DD with CODE. Row 3 has DD 3 and no
    // matching code, so the lookup is null.
    auto& title = table->createField<StringField>("TITLE", 8);
    title.setFieldKind(fkLookup);
    title.keyFields = "DD";
    title.lookupDataSet = codes.get();
    title.lookupKeyFields = "CODE";
    title.lookupResultField = "TITLE";
    auto& twice = table->createField<LargeintField>("TWICE");
    twice.setFieldKind(fkCalculated);
    // TWICE is recomputed from AMOUNT for each row, so row 1 gives 200 and row 3 gives 600.
    table->onCalcFields = [](DataSet& d) {
        d.fieldByName("TWICE").setAsLargeInt(d.fieldByName("AMOUNT").asLargeInt() * 2);
    };
    table->open();
    EXPECT_EQ(title.asString(), "one");
    EXPECT_EQ(twice.asLargeInt(), 200);
    table->next();
    EXPECT_EQ(title.asString(), "two");
    table->next();
    EXPECT_TRUE(title.isNull());
    EXPECT_EQ(twice.asLargeInt(), 600);
    EXPECT_EQ(codes->recNo(), 1);  // the lookups did not move the other table
}

}  // namespace
}  // namespace dataset_test
