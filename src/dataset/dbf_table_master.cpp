// Master-detail links: a detail table follows its master's current row through a range of its
// selected index from and to the master expression's value on that row.
#include <cstring>

#include "dataset/dbf_master_link.h"
#include "dataset/dbf_table.h"
#include "dataset/index_cursor.h"
#include "dataset/row_buffer.h"
#include "dbf/index/table_fields.h"

namespace dataset {

DataSource* DbfTable::masterSource() const { return m_masterLink->dataSource(); }

void DbfTable::setMasterSource(DataSource* source) {
    // A source fed by this table, itself or through a chain of details, would link it to itself.
    int depth = 0;
    for (DataSet* fed = source != nullptr ? source->dataSet() : nullptr; fed != nullptr; ++depth) {
        if (fed == this || depth > 1000) databaseError(messages::kCircularDataLink);
        auto* table = dynamic_cast<DbfTable*>(fed);
        if (table == nullptr || table->masterSource() == nullptr) break;
        fed = table->masterSource()->dataSet();
    }
    if (source == m_masterLink->dataSource()) return;
    m_masterLink->setDataSource(source);
    m_masterLink->reevaluate();
}

const std::string& DbfTable::masterFields() const { return m_masterLink->fieldNames(); }

void DbfTable::setMasterFields(std::string_view text) { m_masterLink->setFieldNames(text); }

void DbfTable::masterChanged() {
    checkBrowseMode();
    checkMasterRange();
}

void DbfTable::masterDisabled() { cancelRange(); }

void DbfTable::checkMasterRange() {
    if (!m_masterLink->active() || !m_masterLink->validExpression() || m_indexCursor == nullptr) return;
    DbfTable* master = m_masterLink->masterTable();
    if (master == nullptr || !master->m_dbfFile) return;
    // The master's current row, or its blank record when it has none.
    std::string blank;
    const char* image = nullptr;
    int recNo = 0;
    if (!master->isEmpty()) {
        image = RowBufferHeader::image(master->activeBuffer());
        recNo = RowBufferHeader::physicalRecNo(master->activeBuffer());
    } else {
        blank.assign(static_cast<std::size_t>(master->m_dbfFile->recordSize()), ' ');
        master->m_dbfFile->initRecord(blank.data());
        image = blank.data();
    }
    const dbf::index::TableRecord record(*master->m_dbfFile, image, static_cast<std::uint32_t>(std::max(0, recNo)));
    dbf::index::Value value = m_masterLink->parser()->evaluate(record);
    if (value.type() == dbf::index::ValueType::vtCharacter && m_masterLink->keyTranslation())
        value = dbf::index::Value::character(translate(master->translate(value.asCharacter(), false), true));
    const std::string key = m_indexCursor->tag().keyFromValue(value);
    applyRange(key, key);
}

}  // namespace dataset
