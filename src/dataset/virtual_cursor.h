// A cursor over a table file: where the dataset stands, in some order of the records. The
// physical-order cursor is DbfCursor; index order comes with the index files.
#pragma once

#include <cstdint>

namespace dbf {
class PagedFile;
}

namespace dataset {

class VirtualCursor {
public:
    explicit VirtualCursor(dbf::PagedFile* file) : m_file(file) {}
    virtual ~VirtualCursor() = default;
    VirtualCursor(const VirtualCursor&) = delete;
    VirtualCursor& operator=(const VirtualCursor&) = delete;

    virtual int physicalRecNo() const = 0;
    // The position in the cursor's own order.
    virtual std::int64_t sequentialRecNo() const = 0;
    virtual std::int64_t sequentialRecordCount() = 0;
    virtual void setPhysicalRecNo(int recNo) = 0;
    virtual void setSequentialRecNo(std::int64_t recNo) = 0;
    // Moves one record on or back; false when there is none.
    virtual bool next() = 0;
    virtual bool prev() = 0;
    // Before the first record, after the last one.
    virtual void first() = 0;
    virtual void last() = 0;

    // The file's record size, 0 without a file.
    int recordSize() const;
    dbf::PagedFile* file() const { return m_file; }

protected:
    dbf::PagedFile* m_file;
};

}  // namespace dataset
