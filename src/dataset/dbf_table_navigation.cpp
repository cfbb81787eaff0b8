// Fetching rows, moving the cursor, record numbers, bookmarks and the reading of other rows
// for controls that show many.
#include <algorithm>
#include <cstring>
#include <limits>

#include "dataset/dbf_cursor.h"
#include "dataset/dbf_table.h"
#include "dataset/row_buffer.h"

namespace dataset {

namespace {

// A bookmark holds a 4-byte record number, copied with memcpy. Any other size gives 0, which
// moveCursorToBookmark treats as the first row and compareBookmarks orders first.
std::int32_t bookmarkNumber(const Bookmark& bookmark) {
    std::int32_t value = 0;
    if (bookmark.size() == sizeof value) std::memcpy(&value, bookmark.data(), sizeof value);
    return value;
}

}  // namespace

// ---- fetching ----

bool DbfTable::readCurrentRow(char* buffer) {
    const int recNo = m_cursor->physicalRecNo();
    // A cursor on no row (0) or an absent record is not a row.
    if (recNo == 0 || !m_dbfFile->isRecordPresent(recNo)) return false;
    // A record cut short by the end of the file is not a row.
    return m_dbfFile->readRecord(recNo, RowBufferHeader::image(buffer)) == static_cast<int>(imageSize());
}

bool DbfTable::acceptRow(char* buffer) {
    // The filter is consulted only when a filter or m_findRecordFilter is active.
    if (!m_filtered && !m_findRecordFilter) return true;
    return acceptRowByFilter(buffer);
}

// gmNext and gmPrior step before reading, while gmCurrent reads where the cursor stands. The loop
// passes over hidden deleted rows and rejected rows. On any failure the cursor goes back to saved
// and the buffer's physical number becomes -1. The last parameter is unused.
GetResult DbfTable::fetchRow(char* buffer, GetMode mode, bool) {
    if (!m_cursor) return grEOF;
    std::int64_t saved = m_cursor->sequentialRecNo();
    GetResult result = grOK;
    bool acceptable = false;
    do {
        result = grOK;
        if (mode == gmNext) {
            if (!m_cursor->next()) result = grEOF;
        } else if (mode == gmPrior) {
            if (!m_cursor->prev()) result = grBOF;
        }
        if (result == grOK) {
            if (!readCurrentRow(buffer)) {
                // An unreadable row gives grError, which ends the loop instead of being skipped.
                result = grError;
                acceptable = false;
            } else {
                acceptable = m_showDeleted || RowBufferHeader::image(buffer)[0] != '*';
                // When the start position was 0, saved becomes the first row that was read. For
                // example, starting at 0, if rows 1 and 2 are rejected and then EOF is reached,
                // the cursor returns to row 1.
                if (saved == 0) saved = m_cursor->sequentialRecNo();
            }
        }
        if (result == grOK && acceptable) {
            RowBufferHeader::setPhysicalRecNo(buffer, m_cursor->physicalRecNo());
            RowBufferHeader::setSequentialRecNo(buffer, m_cursor->sequentialRecNo());
            RowBufferHeader::setBookmarkFlag(buffer, bfCurrent);
            calculateFields(buffer);
            acceptable = acceptRow(buffer);
        }
        // gmCurrent cannot move on, so a row it cannot accept is an error.
        if (mode == gmCurrent && !acceptable) result = grError;
    } while (result == grOK && !acceptable);
    if (result != grOK) {
        if (saved != 0) m_cursor->setSequentialRecNo(saved);
        RowBufferHeader::setPhysicalRecNo(buffer, -1);
    }
    return result;
}

// ---- cursor ----

void DbfTable::moveCursorToStart() { m_cursor->first(); }

void DbfTable::moveCursorToEnd() { m_cursor->last(); }

// An inserted row has no record in the file yet, so the cursor stays where it is.
void DbfTable::moveCursorToRow(char* buffer) {
    // By physical number: in index order a row's place changes when its key or another row does.
    if (RowBufferHeader::bookmarkFlag(buffer) != bfInserted)
        m_cursor->setPhysicalRecNo(RowBufferHeader::physicalRecNo(buffer));
}

void DbfTable::moveCursorToBookmark(const Bookmark& bookmark) {
    // 0 means the first row and the int32 maximum means the last. Any other number is a physical
    // record, and the cursor moves only when it is not already there.
    const std::int32_t recNo = bookmarkNumber(bookmark);
    if (recNo == 0) {
        first();
        // The exact re-fetch that follows reads the row the cursor stands on: make it the first.
        updateCursorPos();
    } else if (recNo == std::numeric_limits<std::int32_t>::max()) {
        last();
        updateCursorPos();
    } else if (recNo != m_cursor->physicalRecNo()) {
        m_cursor->setPhysicalRecNo(recNo);
    }
}

void DbfTable::refreshFromFile() {
    m_dbfFile->resyncSharedReadBuffer();
    // The cursor was put on the active row before the file was looked at again; in index order
    // the row's place follows its key, which another program may have changed in the meantime.
    if (m_indexCursor && !isEmpty()) moveCursorToRow(activeBuffer());
}

void DbfTable::resync(ResyncMode mode) {
    // m_posting is cleared on every call, so when m_disableResyncOnPost is set only the first
    // resync after a post is skipped.
    const bool skip = m_disableResyncOnPost && m_posting;
    m_posting = false;
    if (!skip) DataSet::resync(mode);
}

// ---- scrolling ----

void DbfTable::doBeforeScroll() {
    // Only a scroll that went through doBeforeScroll gets the single-row refresh in doAfterScroll.
    m_scrolling = true;
    DataSet::doBeforeScroll();
}

void DbfTable::doAfterScroll() {
    DataSet::doAfterScroll();
    // When a single buffer is in browse mode, the active row is read again from the file after
    // each scroll.
    if (m_scrolling && bufferCount() == 1 && state() == dsBrowse) refreshSingleRow();
    m_scrolling = false;
}

// The image is re-read in place, keeping the header. This happens only when resyncSharedReadBuffer
// returns true, and deRecordChange is sent only after a full read.
void DbfTable::refreshSingleRow() {
    if (!m_dbfFile || !m_dbfFile->resyncSharedReadBuffer() || isEmpty()) return;
    char* buffer = activeBuffer();
    const int recNo = RowBufferHeader::physicalRecNo(buffer);
    if (recNo <= 0) return;
    if (m_dbfFile->readRecord(recNo, RowBufferHeader::image(buffer)) == static_cast<int>(imageSize()))
        dataEvent(deRecordChange);
}

void DbfTable::dataEvent(DataEvent event, Field* field, int info) {
    // The shared flush buffer is resynchronised on a data set or layout change, unless controls
    // are disabled.
    if ((event == deDataSetChange || event == deLayoutChange) && !controlsDisabled() && m_dbfFile)
        m_dbfFile->resyncSharedFlushBuffer();
    // Each of these follows a fetch of the rows, which discards values assigned while browsing.
    if (event == deDataSetChange || event == deDataSetScroll || event == deRecordChange || event == deLayoutChange)
        m_browseWrites.clear();
    DataSet::dataEvent(event, field, info);
}

// ---- record numbers ----

int DbfTable::recNo() const {
    // Gives the sequential number from the current buffer's header, or 0 with no cursor or no
    // buffer.
    if (!m_cursor) return 0;
    const char* buffer = currentRowBuffer();
    if (buffer == nullptr) return 0;
    return static_cast<int>(RowBufferHeader::sequentialRecNo(buffer));
}

void DbfTable::setRecNo(int value) {
    checkBrowseMode();
    // Moving to the current number does nothing, so it starts no scroll.
    if (value == recNo()) return;
    doBeforeScroll();
    m_cursor->setSequentialRecNo(value);
    cursorPosChanged();
    resync(0);
    doAfterScroll();
}

int DbfTable::physicalRecNo() const {
    // A row being inserted has no physical number yet, so it gives -1. Having no buffer gives 0.
    if (!m_cursor || state() == dsInsert) return -1;
    const char* buffer = currentRowBuffer();
    if (buffer == nullptr) return 0;
    return RowBufferHeader::physicalRecNo(buffer);
}

void DbfTable::setPhysicalRecNo(int value) {
    checkBrowseMode();
    doBeforeScroll();
    m_cursor->setPhysicalRecNo(value);
    cursorPosChanged();
    resync(0);
    doAfterScroll();
}

// This is the cursor's own count; exactRecordCount counts by fetching instead.
int DbfTable::recordCount() const { return m_cursor ? static_cast<int>(m_cursor->sequentialRecordCount()) : 0; }

int DbfTable::physicalRecordCount() const { return m_dbfFile ? m_dbfFile->recordCount() : 0; }

void DbfTable::beginReadPass() {
    ++m_readPasses;
    if (m_dbfFile) m_dbfFile->beginReadPass();
}

void DbfTable::endReadPass() {
    // An unmatched end is ignored, so m_readPasses never drops below 0.
    if (m_readPasses == 0) return;
    --m_readPasses;
    if (m_dbfFile) m_dbfFile->endReadPass();
}

int DbfTable::exactRecordCount() {
    if (!m_cursor) return 0;
    // Counts by fetching with gmNext, so only rows that fetchRow accepts are counted. The cursor
    // is restored even when fetching throws.
    const TableReadPass pass(*this);
    const std::int64_t saved = m_cursor->sequentialRecNo();
    int count = 0;
    try {
        m_cursor->first();
        while (fetchRow(m_tempBuffer.get(), gmNext, false) == grOK) ++count;
    } catch (...) {
        m_cursor->setSequentialRecNo(saved);
        throw;
    }
    m_cursor->setSequentialRecNo(saved);
    return count;
}

std::vector<int> DbfTable::visibleRecNos() {
    if (!m_cursor) return {};
    // Lists the physical numbers of all visible rows, in cursor order.
    return scanVisibleRecNos([this] { m_cursor->first(); }, std::numeric_limits<std::size_t>::max());
}

std::optional<std::vector<int>> DbfTable::visibleRecNosAfter(int afterRecNo, std::size_t limit) {
    if (!m_cursor) return std::vector<int>{};
    // In index order the cursor position is not a record number, so the caller gets nullopt.
    // Having no cursor gives an empty list.
    if (m_indexCursor != nullptr) return std::nullopt;
    // In physical order the cursor's place is the record number itself.
    return scanVisibleRecNos([&] { m_cursor->setSequentialRecNo(std::max(afterRecNo, 0)); }, limit);
}

// start places the cursor, then up to limit physical numbers are collected through fetchRow. The
// original position is restored whether the scan succeeds or throws.
std::vector<int> DbfTable::scanVisibleRecNos(const std::function<void()>& start, std::size_t limit) {
    std::vector<int> numbers;
    const TableReadPass pass(*this);
    const std::int64_t saved = m_cursor->sequentialRecNo();
    try {
        start();
        while (numbers.size() < limit && fetchRow(m_tempBuffer.get(), gmNext, false) == grOK)
            numbers.push_back(RowBufferHeader::physicalRecNo(m_tempBuffer.get()));
    } catch (...) {
        m_cursor->setSequentialRecNo(saved);
        throw;
    }
    m_cursor->setSequentialRecNo(saved);
    return numbers;
}

bool DbfTable::isDeleted() const {
    const char* buffer = currentRowBuffer();
    // A '*' in the first byte of the image marks a deleted row.
    return buffer != nullptr && m_dbfFile && RowBufferHeader::image(buffer)[0] == '*';
}

int DbfTable::compareBookmarks(const Bookmark& a, const Bookmark& b) const {
    // An empty bookmark is left to the base class. Others are ordered by physical number, whatever
    // the index order.
    if (a.empty() || b.empty()) return DataSet::compareBookmarks(a, b);
    const std::int32_t x = bookmarkNumber(a);
    const std::int32_t y = bookmarkNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- other rows ----

bool DbfTable::readPhysicalRow(int physicalRecNo, const std::function<void()>& read) {
    // Reads a record into m_rowReadBuffer, stamping its sequential number with the physical
    // number. The row passes through the same deleted and filter checks as a fetch. Then read runs
    // while RowView points field access at that buffer. Returns false without calling read when
    // the record is absent, short, hidden or rejected.
    if (!m_dbfFile || physicalRecNo <= 0 || !m_dbfFile->isRecordPresent(physicalRecNo)) return false;
    char* buffer = m_rowReadBuffer.get();
    if (m_dbfFile->readRecord(physicalRecNo, RowBufferHeader::image(buffer)) != static_cast<int>(imageSize()))
        return false;
    if (!m_showDeleted && RowBufferHeader::image(buffer)[0] == '*') return false;
    RowBufferHeader::setPhysicalRecNo(buffer, physicalRecNo);
    RowBufferHeader::setSequentialRecNo(buffer, physicalRecNo);
    RowBufferHeader::setBookmarkFlag(buffer, bfCurrent);
    calculateFields(buffer);
    if (!acceptRow(buffer)) return false;
    RowView view(*this, buffer);
    read();
    return true;
}

}  // namespace dataset
