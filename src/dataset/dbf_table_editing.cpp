// The table's side of the editing protocol: the record lock of an edit, writing a row back
// (rewriting it, or appending a new one), deletion marks and their recall.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dataset/dbf_cursor.h"
#include "dataset/dbf_table.h"
#include "dataset/row_buffer.h"

namespace dataset {

void DbfTable::beginRowEdit() {
    m_editingRecNo = m_cursor->physicalRecNo();
    cancelBlobStreams();
    char* image = RowBufferHeader::image(activeBuffer());
    // Another program may have changed the row since it was fetched: where others can write, the
    // lock step reads it again, so that the edit starts from the stored row and a post does not
    // put back what the window showed. Values assigned while browsing stay on top of it.
    const bool shared = m_dbfFile->isSharedAccess() && !m_dbfFile->fileLocked();
    std::vector<std::pair<const dbf::DbfFieldDef*, std::string>> assigned;
    for (const int column : m_browseWrites) {
        const dbf::DbfFieldDef& def = m_dbfFile->fieldDefs()[column];
        assigned.emplace_back(&def, std::string(image + def.offset(), static_cast<std::size_t>(def.size())));
    }
    try {
        // With a one-row window the lock step may re-read the row from a re-read shared buffer.
        m_dbfFile->lockRecord(m_editingRecNo, image, shared || bufferCount() == 1);
    } catch (...) {
        m_editingRecNo = -1;
        throw;
    }
    for (const auto& [def, bytes] : assigned) std::copy(bytes.begin(), bytes.end(), image + def->offset());
}

void DbfTable::writeRow() { writeRowImage(true); }

void DbfTable::writeRowImage(bool checkRequired) {
    if (checkRequired) checkRequiredValues();
    char* buffer = activeBuffer();
    char* image = RowBufferHeader::image(buffer);
    // Memos go to their file before the row that holds their block numbers: the table and its
    // indexes are asked first, so that a row they refuse leaves the memo file (and the row's
    // memo) as it was.
    m_dbfFile->checkPost(state() == dsEdit ? m_editingRecNo : 0, image);
    commitBlobStreams(image);
    // Skipping the re-fetch after a post (in exclusive use) is only right for a row that stays
    // where the window shows it: an edited row in physical order, or one appended at the end. A
    // row inserted between others is stored after them all, and in index order a post can move
    // any row.
    const BookmarkFlag flag = RowBufferHeader::bookmarkFlag(buffer);
    const bool keepsItsPlace = !m_indexCursor && (state() == dsEdit || flag == bfEOF || flag == bfBOF);
    if (state() == dsEdit) {
        const int recNo = m_editingRecNo;
        m_dbfFile->unlockRecord(recNo, image);
        m_editingRecNo = -1;
        // The cursor stood on the row's old key; the row is now where its new key puts it.
        if (m_indexCursor) m_cursor->setPhysicalRecNo(recNo);
    } else if (state() == dsInsert) {
        const int recNo = m_dbfFile->insert(image);
        if (recNo > 0) {
            m_cursor->setPhysicalRecNo(recNo);
            RowBufferHeader::setPhysicalRecNo(buffer, recNo);
            RowBufferHeader::setBookmarkFlag(buffer, bfCurrent);
            RowBufferHeader::setSequentialRecNo(buffer, m_cursor->sequentialRecNo());
        }
    }
    m_posting = keepsItsPlace;
}

void DbfTable::abandonRowEdit() {
    cancelBlobStreams();
    if (m_editingRecNo >= 0) {
        m_dbfFile->unlockPage(m_editingRecNo);
        m_editingRecNo = -1;
    }
}

// The marked row is written without the required-value check: a row whose required field is
// empty must still be removable, or a broken row could never be deleted.
void DbfTable::markRowDeleted() {
    // An edit in progress already holds the row's lock and the stored image that the indexes
    // move from; locking again would take the edited values for the stored ones.
    if (state() != dsEdit || m_editingRecNo < 0) beginRowEdit();
    setState(dsEdit);
    char* image = RowBufferHeader::image(activeBuffer());
    image[0] = '*';
    m_dbfFile->recordDeleted(m_editingRecNo, image);
    writeRowImage(false);
    // Unlike a posted row, a marked row must leave the window (unless deleted rows are shown):
    // the re-fetch that follows runs even in exclusive use.
    m_posting = false;
}

void DbfTable::undelete() {
    if (state() != dsEdit) edit();
    char* image = RowBufferHeader::image(activeBuffer());
    if (image[0] != '*') return;
    const int recNo = m_cursor->physicalRecNo();
    m_dbfFile->recordRecalled(recNo, image);
    image[0] = ' ';
    // Only the mark is written now: field changes of this edit reach the file, and the
    // indexes, when the row is posted, so a post that fails leaves file and indexes alike.
    std::vector<char> stored(imageSize());
    if (m_dbfFile->readRecord(recNo, stored.data()) != static_cast<int>(stored.size()))
        std::copy(image, image + stored.size(), stored.begin());
    stored[0] = ' ';
    m_dbfFile->writeRecord(recNo, stored.data());
}

void DbfTable::addRowDirect(bool) {
    // The framework has filled the active buffer as a new row; it is appended like a posted insert.
    const DataSetState previous = setTempState(dsInsert);
    try {
        writeRowImage(true);
    } catch (...) {
        restoreState(previous);
        throw;
    }
    restoreState(previous);
}

}  // namespace dataset
