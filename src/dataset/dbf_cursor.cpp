// Physical-order movement over a table file.
#include "dataset/dbf_cursor.h"

#include "dbf/paged_file.h"

namespace dataset {

int VirtualCursor::recordSize() const { return m_file != nullptr ? m_file->recordSize() : 0; }

std::int64_t DbfCursor::sequentialRecordCount() { return m_file->recordCount(); }

// A number that holds no record sends the cursor after the last record with false; otherwise it
// steps on, so from N it lands on N + 1 and returns false.
bool DbfCursor::next() {
    if (!m_file->isRecordPresent(m_physicalRecNo)) {
        m_physicalRecNo = m_file->recordCount() + 1;
        return false;
    }
    ++m_physicalRecNo;
    return m_file->isRecordPresent(m_physicalRecNo);
}

bool DbfCursor::prev() {
    if (m_physicalRecNo <= 0) {
        m_physicalRecNo = 0;
        return false;
    }
    --m_physicalRecNo;
    return m_physicalRecNo > 0;
}

void DbfCursor::last() {
    // An empty file leaves the cursor at 0, so before-first and after-last coincide.
    const int count = m_file->recordCount();
    m_physicalRecNo = count == 0 ? 0 : count + 1;
}

}  // namespace dataset
