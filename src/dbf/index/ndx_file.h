// Single-index .ndx files, the index format of level-3 tables, in 512-byte pages:
//
//   header (page 0)
//     0   4  root page
//     4   4  pages in the file (the next page to use)
//     8   4  not interpreted; zero when written
//    12   2  key length
//    14   2  keys per page
//    16   2  key type: 0 character, 1 numeric or date (8-byte doubles; dates as Julian days);
//            other programs write the keys of a date expression as "YYYYMMDD" texts of key type 0,
//            or as days from 1 January 1900, told apart from Julian days by their size
//    18   2  entry size: key length + 8, rounded up to a multiple of 4
//    23   1  unique flag
//    24      key expression, NUL-terminated
//   node page (a leaf holds at most keys-per-page keys, an interior node one fewer)
//     0   4  number of keys n
//     4      n entries: child page (0 in a leaf), record number (0 in an interior node), key
//            an interior node has one more entry holding only its last child
//
// Pages that fall empty are not reused; regenerating the index writes it compactly again.
#pragma once

#include "dbf/index/tagged_index_file.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dbf::index {

class NdxFile final : public TaggedIndexFile, public NodeStore {
public:
    static constexpr int kPageSize = 512;

    explicit NdxFile(DbfFile& table);
    ~NdxFile() override;

    // Writes a new file under fileName() for the key expression, fills it from the table and
    // opens it in mode() (a creating mode is taken as the matching opening one), with the keys
    // of a date expression in dateKeys form.
    void create(const std::string& expression, bool unique, DateKeyForm dateKeys = DateKeyForm::dkJulianDay);
    void open() override;
    void close() override;
    // The file name: an .ndx file is known by it.
    std::vector<std::string> indexNames() const override;
    std::vector<IndexTag*> tags() override;
    IndexTag& tag();
    void regenerate() override;
    std::unique_ptr<IndexFile> createCopyFor(DbfFile& table, const std::string& fileName) override;
    void prepareRename(const std::string&) override {}

private:
    TreeNode readNode(std::uint32_t page) override;
    NodeShape readShape(std::uint32_t page) override;
    // A node with its keys, or (withKeys false) only its shape and number of entries.
    TreeNode read(std::uint32_t page, bool withKeys, std::size_t& entries);
    void writeNode(const TreeNode& node) override;
    std::uint32_t allocatePage() override;
    void releasePage(std::uint32_t) override {}
    std::uint32_t rootPage() override;
    void setRootPage(std::uint32_t page) override;
    int nodeCapacity() const override { return m_capacity; }
    // The keys-per-page count takes in an interior node's last child link too.
    int interiorCapacity() const override { return std::max(2, m_capacity - 1); }

    void refreshHeaders() override;
    void openPages();
    void readHeader();
    void saveHeader();
    // The form of the date keys the file holds, told by its greatest key.
    DateKeyForm storedDateKeyForm();

    int m_keyLength = 0;
    int m_entrySize = 0;
    int m_capacity = 0;
    std::unique_ptr<IndexTag> m_tag;
    std::vector<std::unique_ptr<IndexTag>> m_retired;
};

}  // namespace dbf::index
