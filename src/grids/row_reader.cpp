// Row readers over the table objects that can read rows by record number.
#include "grids/row_reader.h"

#include "dataset/dbf_table.h"

namespace grids {

namespace {

class DbfTableRowReader final : public RowReader {
public:
    explicit DbfTableRowReader(dataset::DbfTable& table) : m_table(table) {}

    std::vector<int> visibleRecNos() override { return m_table.visibleRecNos(); }
    bool readRow(int recNo, const std::function<void()>& read) override {
        return m_table.readPhysicalRow(recNo, read);
    }
    bool showsEveryLiveRow() const override { return m_table.isSequenced() && !m_table.showDeleted(); }
    void beginPass() override { m_table.beginReadPass(); }
    void endPass() override { m_table.endReadPass(); }

private:
    dataset::DbfTable& m_table;
};

}  // namespace

std::unique_ptr<RowReader> rowReaderFor(dataset::DataSet& dataSet) {
    if (auto* table = dynamic_cast<dataset::DbfTable*>(&dataSet)) return std::make_unique<DbfTableRowReader>(*table);
    return nullptr;
}

}  // namespace grids
