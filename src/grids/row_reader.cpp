// Row readers over the table objects that can read rows by record number.
#include "grids/row_reader.h"

#include <optional>
#include <utility>

#include "dataset/dbf_table.h"

namespace grids {

namespace {

class DbfTableRowReader final : public RowReader {
public:
    explicit DbfTableRowReader(dataset::DbfTable& table) : m_table(table) {}

    std::vector<int> visibleRecNos() override { return m_table.visibleRecNos(); }
    // When the table answers no stretch, every visible row is given with more set to false, the
    // same as the base reader.
    Stretch visibleRecNosAfter(int afterRecNo, std::size_t limit) override {
        std::optional<std::vector<int>> stretch = m_table.visibleRecNosAfter(afterRecNo, limit);
        if (!stretch) return {m_table.visibleRecNos(), false};
        // A stretch of exactly `limit` records may have more behind it, and a shorter one ends the
        // list. Example: limit 200 with 200 returned gives more true.
        const bool more = stretch->size() == limit;
        return {std::move(*stretch), more};
    }
    bool readRow(int recNo, const std::function<void()>& read) override {
        return m_table.readPhysicalRow(recNo, read);
    }
    // True only when the table is sequenced and does not show deleted records.
    bool showsEveryLiveRow() const override { return m_table.isSequenced() && !m_table.showDeleted(); }
    void beginPass() override { m_table.beginReadPass(); }
    void endPass() override { m_table.endReadPass(); }

private:
    dataset::DbfTable& m_table;
};

}  // namespace

std::unique_ptr<RowReader> rowReaderFor(dataset::DataSet& dataSet) {
    // Only a DbfTable gets a reader; any other dataset gets null.
    if (auto* table = dynamic_cast<dataset::DbfTable*>(&dataSet)) return std::make_unique<DbfTableRowReader>(*table);
    return nullptr;
}

}  // namespace grids
