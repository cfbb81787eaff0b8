// Master-detail pairs on real files: the detail follows the master's current row through a
// range of its index, drops the range when the master closes, and refuses circular links.
#include <gtest/gtest.h>

#include "dataset/data_source.h"
#include "dataset/dbf_master_link.h"
#include "table_fixture.h"

namespace dataset_test {
namespace {

using dataset::DbfTable;

const std::vector<TestRow> kPeople = {
    {{"Smith", "1", "100"}},  {{"smythe", "2", "200"}}, {{"Jones", "3", "300"}}, {{"Smart", "4", "400"}},
    {{"Jones", "5", "500"}, true}, {{"SMALL", "6", "600"}}, {{"Jones", "7", "700"}},
};
const std::vector<TestRow> kMasters = {{{"Jones", "1", "0"}}, {{"smith", "2", "0"}}, {{"Nobody", "3", "0"}}};

class DbfTableMaster : public ::testing::Test {
protected:
    void SetUp() override {
        writeDbf(folder.path() / "D.DBF", kWorkerColumns, kPeople);
        writeDbf(folder.path() / "M.DBF", kWorkerColumns, kMasters);
        master = declaredTable(folder, "M.DBF", "Master");
        detail = declaredTable(folder, "D.DBF", "Detail");
        masterSource.setDataSet(master.get());
        detailSource.setDataSet(detail.get());
        detail->open();
        detail->addIndex("NAMES", "NAME");
        detail->addIndex("UPNAMES", "UPPER(NAME)");
    }
    std::vector<int> details() { return detail->visibleRecNos(); }

    TempFolder folder;
    std::unique_ptr<DbfTable> master;
    std::unique_ptr<DbfTable> detail;
    dataset::DataSource masterSource{"dsMaster"};
    dataset::DataSource detailSource{"dsDetail"};
};

TEST_F(DbfTableMaster, TheDetailFollowsTheMastersRow) {
    detail->setIndexName("NAMES");
    detail->setMasterSource(&masterSource);
    detail->setMasterFields("NAME");
    EXPECT_FALSE(detail->masterLink().validExpression());  // the master is closed
    EXPECT_EQ(details(), (std::vector<int>{3, 7, 6, 4, 1, 2}));
    master->open();
    EXPECT_TRUE(detail->masterLink().validExpression());
    EXPECT_EQ(details(), (std::vector<int>{3, 7}));  // the deleted Jones stays hidden
    EXPECT_EQ(detail->fieldByName("DD").asInteger(), 3);
    master->next();
    EXPECT_EQ(details(), std::vector<int>{});  // "smith" is not "Smith"
    EXPECT_TRUE(detail->isEmpty());
    // Another key expression on both sides.
    detail->setIndexName("UPNAMES");
    detail->setMasterFields("UPPER(NAME)");
    EXPECT_EQ(details(), std::vector<int>{1});
    master->next();
    EXPECT_EQ(details(), std::vector<int>{});
    master->first();
    EXPECT_EQ(details(), (std::vector<int>{3, 7}));
    // A pending edit of the detail is posted before it follows.
    detail->edit();
    detail->fieldByName("AMOUNT").setAsInteger(777);
    master->next();
    EXPECT_EQ(detail->state(), dataset::dsBrowse);
    EXPECT_EQ(readDbfRecords(folder.path() / "D.DBF")[2].substr(15), "         777");
    // Closing the master drops the range.
    master->close();
    EXPECT_FALSE(detail->masterLink().validExpression());
    EXPECT_EQ(details(), (std::vector<int>{3, 7, 6, 4, 1, 2}));  // UPPER order, all rows
    // A detail opened under an open master starts in its range.
    master->open();
    detail->close();
    detail->open();
    EXPECT_EQ(details(), (std::vector<int>{3, 7}));
}

TEST_F(DbfTableMaster, CircularLinksAreRefused) {
    detail->setMasterSource(&masterSource);
    const auto refused = [](const std::function<void()>& link, const std::string& prefix) {
        try {
            link();
            ADD_FAILURE() << "not refused";
        } catch (const dataset::DatabaseError& error) {
            EXPECT_EQ(std::string(error.what()), prefix + ": Circular datalinks are not allowed");
        }
    };
    refused([&] { detail->setMasterSource(&detailSource); }, "Detail");
    refused([&] { master->setMasterSource(&detailSource); }, "Master");
    EXPECT_EQ(master->masterSource(), nullptr);
    EXPECT_EQ(detail->masterSource(), &masterSource);
    // A third table below the detail closes the circle too.
    auto third = declaredTable(folder, "D.DBF", "Third");
    dataset::DataSource thirdSource{"dsThird"};
    thirdSource.setDataSet(third.get());
    third->setMasterSource(&detailSource);
    refused([&] { master->setMasterSource(&thirdSource); }, "Master");
    detail->setMasterSource(nullptr);
    master->setMasterSource(&thirdSource);  // no circle any more
    EXPECT_EQ(master->masterSource(), &thirdSource);
}

}  // namespace
}  // namespace dataset_test
