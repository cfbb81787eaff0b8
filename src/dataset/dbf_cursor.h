// The cursor that walks a table file in physical order: 0 stands before the first record,
// 1..N on a record, N + 1 after the last one. In the sharing modes N is re-read from the file's
// length whenever a number beyond the known count is tested, so rows appended by another
// program appear when the cursor reaches them.
#pragma once

#include "dataset/virtual_cursor.h"

namespace dataset {

class DbfCursor : public VirtualCursor {
public:
    explicit DbfCursor(dbf::PagedFile* file) : VirtualCursor(file) {}

    int physicalRecNo() const override { return m_physicalRecNo; }
    std::int64_t sequentialRecNo() const override { return m_physicalRecNo; }
    std::int64_t sequentialRecordCount() override;
    void setPhysicalRecNo(int recNo) override { m_physicalRecNo = recNo; }
    void setSequentialRecNo(std::int64_t recNo) override { m_physicalRecNo = static_cast<int>(recNo); }
    bool next() override;
    bool prev() override;
    void first() override { m_physicalRecNo = 0; }
    void last() override;

private:
    int m_physicalRecNo = 0;
};

}  // namespace dataset
