// The cursor that walks a table in the key order of one index (an .ndx file or a tag of the
// production .mdx), over the index layer's tag cursor: 0 stands before the first key, 1..N on
// the keys in order, N + 1 after the last one (the tag cursor counts them, cheaply while the
// index is unchanged).
//
// When another program removes the index, every step, count and search raises the index
// layer's DbfInvalidIndexError; putting the cursor on a row by its physical number still
// works, so that the table can go over to another order from the row it shows.
#pragma once

#include <optional>

#include "dataset/virtual_cursor.h"
#include "dbf/index/tag_cursor.h"

namespace dbf {
class DbfFile;
}

namespace dataset {

class IndexCursor : public VirtualCursor {
public:
    IndexCursor(dbf::DbfFile& table, dbf::index::TaggedIndexFile& file, dbf::index::IndexTag& tag);

    int physicalRecNo() const override;
    std::int64_t sequentialRecNo() const override;
    std::int64_t sequentialRecordCount() override;
    // To the key of record recNo as the file holds it now; before the first key when the
    // index has none for it.
    void setPhysicalRecNo(int recNo) override;
    void setSequentialRecNo(std::int64_t recNo) override;
    bool next() override;
    bool prev() override;
    void first() override;
    void last() override;

    dbf::index::TaggedIndexFile& indexFile() const { return m_file; }
    dbf::index::IndexTag& tag() const { return m_tag; }
    // Key searches and ranges.
    bool search(std::string_view key, dbf::index::SearchType type);
    int compareCurrent(std::string_view key) const { return m_cursor.compareCurrent(key); }
    void setRange(std::string low, std::string high);
    void cancelRange();

private:
    dbf::DbfFile& m_table;
    dbf::index::TaggedIndexFile& m_file;
    dbf::index::IndexTag& m_tag;
    mutable dbf::index::TagCursor m_cursor;
    // The row the cursor was put on after its index went away.
    std::optional<int> m_rowOfRemovedIndex;
};

}  // namespace dataset
