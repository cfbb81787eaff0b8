// The master link of a detail table.
#include "dataset/dbf_master_link.h"

#include "dataset/dbf_table.h"
#include "dbf/index/table_fields.h"

namespace dataset {

DbfTable* DbfMasterLink::masterTable() const { return dynamic_cast<DbfTable*>(dataSet()); }

void DbfMasterLink::setFieldNames(std::string_view text) {
    if (text == m_fieldNames) return;
    m_fieldNames = std::string(text);
    reevaluate();
}

void DbfMasterLink::reevaluate() {
    // Records the activity seen now, so that dataEvent can tell when the source has been attached,
    // detached, enabled or disabled since and evaluate the link again.
    m_wasActive = active();
    DbfTable* master = masterTable();
    m_parser.reset();
    m_validExpression = false;
    m_keyTranslation = false;
    if (m_wasActive && !m_fieldNames.empty() && master != nullptr && master->dbfFile() != nullptr) {
        m_parser = dbf::index::parseTableExpression(*master->dbfFile(), m_fieldNames);
        // Code pages are compared once per evaluation, so text values are translated only when the
        // master's and the detail's pages differ.
        m_keyTranslation = master->codePage() != m_detail.codePage();
        m_validExpression = true;
    }
    // The parsed state is kept even while the detail is not active; only the notification is
    // skipped.
    if (!m_detail.active()) return;
    const auto& handler = m_wasActive ? onMasterChange : onMasterDisable;
    if (handler) handler();
}

void DbfMasterLink::dataEvent(DataEvent event, Field* field, int) {
    if (active() != m_wasActive || event == deLayoutChange) {
        reevaluate();
        return;
    }
    switch (event) {
        case deRecordChange:
            // A record change that names a field is an edit of one value, not a move to another
            // row, so it does not raise onMasterChange.
            if (field != nullptr) break;
            [[fallthrough]];
        case deDataSetChange:
        case deDataSetScroll:
            if (m_detail.active() && dataSet() != nullptr && dataSet()->state() != dsSetKey && onMasterChange)
                onMasterChange();
            break;
        case deCheckBrowseMode:
            if (m_detail.active()) m_detail.checkBrowseMode();
            break;
        default: break;
    }
}

}  // namespace dataset
