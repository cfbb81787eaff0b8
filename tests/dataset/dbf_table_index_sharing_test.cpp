// Index order while a second program (dataset_peer) uses the same table and index files: its
// appends and edits show in our index order, count and record numbers at once, even when our
// table had every reason to trust what it had learned; and an index it takes away (a tag
// removed from the production index, an .ndx file deleted or replaced) ends index order with
// an error, never with a crash or rows of a stale index, while the table goes on in another
// order from the row it showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "dbf/index_file.h"
#include "peer_process.h"
#include "stored_rows.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

namespace fs = std::filesystem;

const std::vector<TestRow> kNames = {
    {{"Karimi", "1", "500"}}, {{"Ahmadi", "2", "100"}},  {{"Zand", "3", "900"}},
    {{"Babak", "4", "300"}},  {{"Rahimi", "5", "700"}},  {{"Mohammadi", "6", "200"}},
};

// The file's rows in the order of a key, ties by record number, as names.
template <typename Key>
std::vector<std::string> namesSortedBy(const fs::path& path, Key key) {
    const std::vector<StoredRow> rows = storedRows(path);
    std::vector<std::string> names;
    for (const int recNo : sortedLiveRows(path, key)) names.push_back(rows[static_cast<std::size_t>(recNo - 1)].name);
    return names;
}

long byAmount(const StoredRow& row) { return row.amount; }

class DbfTableIndexSharing : public ::testing::Test {
protected:
    fs::path file() const { return folder.path() / "P.DBF"; }
    std::string name() { return table->fieldByName("NAME").asString(); }

    // The names from the current row to the end, the table's current row moved there.
    std::vector<std::string> namesToEnd() {
        std::vector<std::string> names;
        for (; !table->eof(); table->next()) names.push_back(name());
        return names;
    }
    std::vector<std::string> allNames() {
        table->first();
        return namesToEnd();
    }

    // The files as an editor finds a list written some time ago: times a minute back, so that
    // nothing but a real change can make the table look at the index again.
    void ageFiles() {
        const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(1);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
            fs::last_write_time(entry.path(), past);
    }

    void expectIndexGone(const std::string& what) {
        for (const auto& step : {+1, -1}) {
            try {
                table->moveBy(step);
                ADD_FAILURE() << "a step in the removed index " << what << " went on";
            } catch (const dbf::DbfInvalidIndexError& error) {
                EXPECT_NE(std::string(error.what()).find(what), std::string::npos) << error.what();
            }
        }
    }

    TempFolder folder;
    std::unique_ptr<dataset::DbfTable> table = [this] {
        writeDbf(folder.path() / "P.DBF", kWorkerColumns, kNames);
        return declaredTable(folder, "P.DBF");
    }();
    PeerProcess peer;
};

TEST_F(DbfTableIndexSharing, AnotherProgramsAppendsAndEditsShowInIndexOrderAtOnce) {
    table->open();
    table->addIndex("NAMES", "NAME");
    table->setIndexName("NAMES");
    ageFiles();
    ASSERT_EQ(allNames(), namesSortedBy(file(), byName));
    EXPECT_EQ(table->recordCount(), 6);
    table->first();
    table->moveBy(2);  // Karimi, the third name
    ASSERT_EQ(name(), "Karimi");
    EXPECT_EQ(table->recNo(), 3);

    ASSERT_EQ(peer.send("open " + file().string()), "ok");
    ASSERT_EQ(peer.send("append Aaron 7 10"), "ok 7");  // before every name
    ASSERT_EQ(peer.send("append Kazemi 8 20"), "ok 8");  // right after Karimi
    EXPECT_EQ(table->recordCount(), 8);
    table->refresh();
    EXPECT_EQ(name(), "Karimi");
    EXPECT_EQ(table->recNo(), 4);
    table->next();
    EXPECT_EQ(name(), "Kazemi");
    EXPECT_EQ(table->recNo(), 5);

    // An edit that moves a key from the end to the front, and one that moves Kazemi away,
    // while our cursor stands on Kazemi.
    ASSERT_EQ(peer.send("edit 3"), "ok");
    ASSERT_EQ(peer.send("set NAME Aardvark"), "ok");
    ASSERT_EQ(peer.send("post"), "ok");
    ASSERT_EQ(peer.send("edit 8"), "ok");
    ASSERT_EQ(peer.send("set NAME Yazdi"), "ok");
    ASSERT_EQ(peer.send("post"), "ok");
    table->setPhysicalRecNo(8);  // the row that was Kazemi, now at the end
    EXPECT_EQ(name(), "Yazdi");
    EXPECT_EQ(table->recNo(), 8);
    table->prior();
    EXPECT_EQ(name(), "Rahimi");
    table->moveBy(-2);
    EXPECT_EQ(name(), "Karimi");
    EXPECT_EQ(table->recNo(), 5);  // Aardvark and Aaron now before Ahmadi
    EXPECT_EQ(namesToEnd(), (std::vector<std::string>{"Karimi", "Mohammadi", "Rahimi", "Yazdi"}));
    EXPECT_EQ(allNames(), namesSortedBy(file(), byName));

    // Once the files have settled again, a later change is still seen.
    ageFiles();
    table->setRecNo(2);
    EXPECT_EQ(name(), "Aaron");
    ASSERT_EQ(peer.send("append Abbasi 9 30"), "ok 9");
    table->next();
    EXPECT_EQ(name(), "Abbasi");
    EXPECT_EQ(table->recordCount(), 9);
    table->last();
    EXPECT_EQ(table->recNo(), 9);
    EXPECT_EQ(name(), "Yazdi");
}

TEST_F(DbfTableIndexSharing, RefreshFollowsTheCurrentRowToTheKeyAnotherProgramGaveIt) {
    table->open();
    table->addIndex("NAMES", "NAME");
    table->setIndexName("NAMES");
    ageFiles();
    table->first();
    table->moveBy(1);  // Babak, record 4
    ASSERT_EQ(name(), "Babak");

    ASSERT_EQ(peer.send("open " + file().string()), "ok");
    ASSERT_EQ(peer.send("edit 4"), "ok");
    ASSERT_EQ(peer.send("set NAME Yousefi"), "ok");
    ASSERT_EQ(peer.send("post"), "ok");
    table->refresh();
    EXPECT_EQ(table->physicalRecNo(), 4);
    EXPECT_EQ(name(), "Yousefi");
    EXPECT_EQ(table->recNo(), 5);  // after Rahimi, before Zand
    table->next();
    EXPECT_EQ(name(), "Zand");
    table->moveBy(-2);
    EXPECT_EQ(name(), "Rahimi");
}

TEST_F(DbfTableIndexSharing, ATagAnotherProgramRemovesEndsThatOrderWithAnError) {
    table->open();
    table->addIndex("NAMES", "NAME");
    table->addIndex("AMT", "AMOUNT");
    table->setIndexName("NAMES");
    ageFiles();
    table->first();
    table->moveBy(3);
    ASSERT_EQ(name(), "Mohammadi");
    const int physical = table->physicalRecNo();

    ASSERT_EQ(peer.send("open " + file().string()), "ok");
    ASSERT_EQ(peer.send("deleteindex NAMES"), "ok");
    expectIndexGone("NAMES");
    EXPECT_THROW(table->recordCount(), dbf::DbfInvalidIndexError);

    // Physical order takes over from the row shown.
    table->setIndexName("");
    EXPECT_EQ(table->physicalRecNo(), physical);
    EXPECT_EQ(name(), "Mohammadi");
    EXPECT_EQ(allNames(), (std::vector<std::string>{"Karimi", "Ahmadi", "Zand", "Babak", "Rahimi", "Mohammadi"}));

    // The tag that stayed still orders the rows and takes our appends and the other program's.
    table->setIndexName("AMT");
    table->appendRecord({dataset::Variant(std::string("Tehrani")), dataset::Variant(std::int64_t{7}),
                         dataset::Variant(std::int64_t{400})});
    ASSERT_EQ(peer.send("append Ghasemi 8 50"), "ok 8");
    EXPECT_EQ(table->recordCount(), 8);
    EXPECT_EQ(allNames(), namesSortedBy(file(), byAmount));
    // Asking for the removed tag by name finds nothing to order by.
    table->setIndexName("NAMES");
    EXPECT_EQ(table->indexName(), "");
}

TEST_F(DbfTableIndexSharing, AnIndexFileAnotherProgramDeletesOrReplacesIsNoLongerUsed) {
    table->open();
    const std::string ndx = (folder.path() / "NAMES.NDX").string();
    ASSERT_EQ(peer.send("open " + file().string()), "ok");
    for (const std::string how : {"replacefile", "removefile"}) {
        SCOPED_TRACE(how);
        table->addIndex("NAMES.NDX", "NAME");
        table->setIndexName("NAMES.NDX");
        ageFiles();
        table->first();
        table->next();
        const int physical = table->physicalRecNo();
        ASSERT_EQ(peer.send(how + " " + ndx), "ok");
        expectIndexGone("NAMES.NDX");
        table->setIndexName("");
        EXPECT_EQ(table->physicalRecNo(), physical);
        const int rows = table->physicalRecordCount();
        table->append();
        table->fieldByName("NAME").setAsString("Ebrahimi");
        table->fieldByName("DD").setAsInteger(9);
        table->fieldByName("AMOUNT").setAsInteger(800);
        if (how == "replacefile") {
            // The file under the index's name is not the one this table keeps in step: writing
            // on would leave it without the row, so the row is refused until the file is opened
            // again.
            EXPECT_THROW(table->post(), dbf::DbfInvalidIndexError);
            table->cancel();
            EXPECT_EQ(table->physicalRecordCount(), rows);
        } else {
            // A deleted index has nothing left to keep in step...
            table->post();
            EXPECT_EQ(table->physicalRecordCount(), rows + 1);
            // ...until another file is made under its name, which our rows would miss.
            writeDbf(ndx, kWorkerColumns, {});
            EXPECT_THROW(table->appendRecord({dataset::Variant(std::string("Farahani"))}), dbf::DbfInvalidIndexError);
            if (table->state() == dataset::dsInsert) table->cancel();
            EXPECT_EQ(table->physicalRecordCount(), rows + 1);
            fs::remove(ndx);
        }
        table->closeIndexFile("NAMES.NDX");
        if (how == "replacefile") {
            // Opened again, the new file is the index.
            table->openIndexFile("NAMES.NDX");
            table->setIndexName("NAMES.NDX");
            EXPECT_EQ(allNames(), namesSortedBy(file(), byName));
            table->closeIndexFile("NAMES.NDX");
            fs::remove(ndx);
        }
        EXPECT_FALSE(fs::exists(ndx));
    }
}

}  // namespace
}  // namespace dataset_test
