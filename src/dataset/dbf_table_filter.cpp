// The table's filter: an expression over the row's fields, parsed once against the open file
// and tested on every row a fetch reads, then the OnFilterRecord handler; and the searches
// for the next row that passes it (FindFirst and its kin).
#include "dataset/dbf_table.h"
#include "dataset/row_buffer.h"
#include "dataset/virtual_cursor.h"
#include "dbf/index/table_fields.h"

namespace dataset {

void DbfTable::setFilter(std::string_view text) {
    if (text == m_filterText) return;
    parseFilter(text);
    m_filterText = std::string(text);
    if (cursorIsOpen() && m_filtered) refresh();
}

void DbfTable::parseFilter(std::string_view text) {
    if (text.empty()) {
        m_filterExpression.reset();
        return;
    }
    // A closed table parses its filter when it opens.
    if (!m_dbfFile) return;
    dbf::index::ExpressionOptions options;
    options.partialCompare = (m_filterOptions & foNoPartialCompare) == 0;
    options.caseInsensitive = (m_filterOptions & foCaseInsensitive) != 0;
    // Literals are compared with the stored bytes, which are in the file's code page.
    const std::string fileText = translate(text, true);
    m_filterExpression =
        dbf::index::parseFilterExpression(fileText, dbf::index::TableSchema(*m_dbfFile), options);
}

bool DbfTable::acceptRowByFilter(char* buffer) {
    if (!m_filterText.empty() && m_filterExpression) {
        const dbf::index::TableRecord record(*m_dbfFile, RowBufferHeader::image(buffer),
                                             static_cast<std::uint32_t>(RowBufferHeader::physicalRecNo(buffer)));
        if (!m_filterExpression->evaluateLogical(record)) return false;
    }
    if (!onFilterRecord) return true;
    // The handler sees the row being fetched.
    const CandidateRowScope candidate(*this, buffer);
    bool accept = true;
    const FilterRecordEvent handler = onFilterRecord;
    handler(*this, accept);
    return accept;
}

DbfTable::CandidateRowScope::CandidateRowScope(DbfTable& table, char* buffer)
    : m_table(table), m_previousBuffer(table.m_filterBuffer), m_previousState(table.setTempState(dsFilter)) {
    table.m_filterBuffer = buffer;
}

DbfTable::CandidateRowScope::~CandidateRowScope() {
    m_table.restoreState(m_previousState);
    m_table.m_filterBuffer = m_previousBuffer;
}

bool DbfTable::findRecord(bool restart, bool forward) {
    checkBrowseMode();
    doBeforeScroll();
    updateCursorPos();
    const std::int64_t remembered = m_cursor->sequentialRecNo();
    bool found = false;
    m_findRecordFilter = true;
    try {
        if (forward) {
            if (restart) m_cursor->first();
            found = fetchRow(m_tempBuffer.get(), gmNext, false) == grOK;
        } else {
            if (restart) m_cursor->last();
            found = fetchRow(m_tempBuffer.get(), gmPrior, false) == grOK;
        }
    } catch (...) {
        m_findRecordFilter = false;
        m_cursor->setSequentialRecNo(remembered);
        throw;
    }
    m_findRecordFilter = false;
    if (!found) {
        m_cursor->setSequentialRecNo(remembered);
        return false;
    }
    cursorPosChanged();
    resync(0);
    doAfterScroll();
    return true;
}

}  // namespace dataset
