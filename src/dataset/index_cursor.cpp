// Index order for the table object over the index layer's tag cursor.
#include "dataset/index_cursor.h"

#include <vector>

#include "dbf/dbf_file.h"
#include "dbf/index_file.h"

namespace dataset {

// Adapts the index layer's tag cursor to the VirtualCursor interface by forwarding steps, counts,
// searches and ranges to it. It keeps the table so that it can read a record image when a row is
// reached by its physical number.
IndexCursor::IndexCursor(dbf::DbfFile& table, dbf::index::TaggedIndexFile& file, dbf::index::IndexTag& tag)
    : VirtualCursor(&table), m_table(table), m_file(file), m_tag(tag), m_cursor(file, tag) {
    // A new cursor starts on the first key.
    first();
}

int IndexCursor::physicalRecNo() const {
    // Once the index has gone away, the remembered row is answered instead of asking the tag
    // cursor.
    if (m_rowOfRemovedIndex) return *m_rowOfRemovedIndex;
    // Answers 0 while the tag cursor is before the first key or after the last.
    return m_cursor.onEntry() ? static_cast<int>(m_cursor.recNo()) : 0;
}

std::int64_t IndexCursor::sequentialRecNo() const { return m_cursor.sequentialNumber(); }

std::int64_t IndexCursor::sequentialRecordCount() { return m_cursor.count(); }

void IndexCursor::setPhysicalRecNo(int recNo) {
    // A non-positive or absent row puts the cursor on the first key.
    if (recNo <= 0 || !m_table.isRecordPresent(recNo)) {
        m_cursor.first();
        return;
    }
    // The record image is read because gotoRecord needs the row's current contents to find its
    // key.
    std::vector<char> image(static_cast<std::size_t>(m_table.recordSize()));
    try {
        if (m_table.readRecord(recNo, image.data()) != m_table.recordSize() ||
            !m_cursor.gotoRecord(static_cast<std::uint32_t>(recNo), image.data()))
            m_cursor.first();
    } catch (const dbf::DbfInvalidIndexError&) {
        // Only a removed index is tolerated; any other invalid-index error still propagates.
        if (!m_tag.removed()) throw;
        m_rowOfRemovedIndex = recNo;
    }
}

void IndexCursor::setSequentialRecNo(std::int64_t recNo) { m_cursor.setSequentialNumber(recNo); }

bool IndexCursor::next() { return m_cursor.next(); }

bool IndexCursor::prev() { return m_cursor.prior(); }

void IndexCursor::first() { m_cursor.first(); }

void IndexCursor::last() { m_cursor.last(); }

bool IndexCursor::search(std::string_view key, dbf::index::SearchType type) { return m_cursor.search(key, type); }

void IndexCursor::setRange(std::string low, std::string high) { m_cursor.setRange(std::move(low), std::move(high)); }

void IndexCursor::cancelRange() { m_cursor.cancelRange(); }

}  // namespace dataset
