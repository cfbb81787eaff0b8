// Exclusive use of the table file, locking it as a whole, and packing out the rows marked deleted.
#include <cstring>

#include "dataset/dbf_cursor.h"
#include "dataset/dbf_table.h"
#include "dataset/row_buffer.h"

namespace dataset {

void DbfTable::tryExclusive() {
    if (active()) {
        m_dbfFile->tryExclusive();
        m_exclusive = !m_dbfFile->isSharedAccess();
        m_readOnly = m_dbfFile->mode() == dbf::pfReadOnly;
        updateLockState();
    } else {
        m_exclusive = true;
        m_readOnly = false;
    }
}

void DbfTable::endExclusive() {
    if (active()) {
        m_dbfFile->endExclusive();
        m_exclusive = !m_dbfFile->isSharedAccess();
        m_readOnly = m_dbfFile->mode() == dbf::pfReadOnly;
        updateLockState();
    } else {
        m_exclusive = false;
    }
}

bool DbfTable::lockTable(bool wait) {
    checkActive();
    const bool locked = m_dbfFile->lockAllPages(wait);
    updateLockState();
    return locked;
}

void DbfTable::unlockTable() {
    checkActive();
    m_dbfFile->unlockAllPages();
    updateLockState();
}

void DbfTable::batchStart() {
    disableControls();
    m_dbfFile->batchStart();
}

void DbfTable::batchFinish() {
    try {
        m_dbfFile->batchFinish();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

// The number a live row keeps after the pack: its number less the marked rows before it.
int DbfTable::liveRecNoAfterPack(int recNo) {
    int marked = 0;
    char* image = RowBufferHeader::image(m_tempBuffer.get());
    for (int n = 1; n < recNo && m_dbfFile->isRecordPresent(n); ++n) {
        if (m_dbfFile->readRecord(n, image) > 0 && image[0] == '*') ++marked;
    }
    return recNo - marked;
}

// After a pack every row behind a removed one has a smaller number; the window and the cursor
// are fetched again around the current row, so that no buffered row keeps a number that now
// belongs to another row.
void DbfTable::refetchAfterPack(int newRecNo) {
    m_cursor->setPhysicalRecNo(newRecNo);
    cursorPosChanged();
    DataSet::resync(0);
}

void DbfTable::packTable() {
    checkBrowseMode();
    const bool hadRow = !isEmpty();
    const int currentRecNo = hadRow ? RowBufferHeader::physicalRecNo(activeBuffer()) : 0;
    // Counted before the rewrite, while the marks are still in the file.
    const int newRecNo = hadRow && !m_dbfFile->isSharedAccess() ? liveRecNoAfterPack(currentRecNo) : 0;

    if (onProgress) {
        m_dbfFile->setOnProgress([this](dbf::PagedFile&, int position, int max, bool& aborted,
                                        const std::string& message) {
            const ProgressEvent handler = onProgress;
            handler(*this, position, max, aborted, message);
        });
    }
    batchStart();
    try {
        // The rebuilt table reopens its index files as new objects: an index cursor is made
        // again for them.
        const std::string indexName = m_indexCursor != nullptr ? completeIndexFileName(m_indexName) : std::string();
        if (!indexName.empty()) installCursor({}, 0);
        m_dbfFile->restructureTable(nullptr, true);
        if (!indexName.empty() && !installCursor(indexName, 0)) m_indexName.clear();
        refetchAfterPack(newRecNo);
    } catch (...) {
        try {
            batchFinish();
        } catch (...) {
            // The pack's own error is the one to report.
        }
        m_dbfFile->setOnProgress(nullptr);
        throw;
    }
    batchFinish();
    m_dbfFile->setOnProgress(nullptr);
}

}  // namespace dataset
