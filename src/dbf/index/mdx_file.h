// Multi-tag .mdx files, the production index of level-4 and later tables (the table header's
// byte 28 links the file named after the table). The file is made of 512-byte pages grouped
// into blocks (two pages, 1024 bytes, when this program creates one):
//
//   file header (pages 0-3)
//     0   1  version (2)             24   1  production index flag
//     1   3  created YY MM DD        25   1  tag table slots (48)
//     4  16  table name, no extension 26  1  tag table entry size (32)
//    20   2  pages per block         28   2  tags in use
//    22   2  block size in bytes     32   4  pages in the file (the next page to use)
//    36   4  first free block (a chain through bytes 4-7 of each free block)
//    44   3  updated YY MM DD
//   tag table (offset 544): 32 bytes a tag, at most 47
//     0   4  tag header page         16   3  tag name tree: less, greater, parent (1-based)
//     4  11  tag name                20   1  key type C, N or D
//    15   1  0x10
//   tag header (one block)
//     0   4  root page               16   2  1 for date keys
//     4   4  pages of the tag        18   2  entry size: key length + 4, a multiple of 4
//     8   1  0x10, + 0x08 descending, + 0x40 unique
//     9   1  key type                23   1  unique flag
//    12   2  key length              24     key expression (NUL-terminated, at most 220)
//    14   2  keys per block         245   1  FOR condition present; 762: the condition
//   246   1  has keys; 248, 252: first and last leaf page; 257: date; 480: 1 for a lone field
//   node block
//     0   4  number of keys n         8      n entries: record number (leaf) or child page,
//                                            then the key; an interior node's last child
//                                            follows the entries (0 there marks a leaf)
#pragma once

#include "dbf/index/tagged_index_file.h"

#include <memory>
#include <string>
#include <vector>

namespace dbf::index {

struct TagDefinition {
    std::string name;        // at most 10 characters: letters, digits and "_"
    std::string expression;  // at most 220 bytes
    TagOptions options;
};

class MdxFile final : public TaggedIndexFile {
public:
    static constexpr int kPageSize = 512;
    static constexpr int kMaxTags = 47;
    static constexpr int kCreatedBlockSize = 1024;

    explicit MdxFile(DbfFile& table);
    ~MdxFile() override;

    // Writes a new file under fileName() without tags and opens it in mode() (a creating mode
    // is taken as the matching opening one).
    void create();
    void open() override;
    void close() override;
    // The tag names, in the file's order.
    std::vector<std::string> indexNames() const override;
    std::vector<IndexTag*> tags() override;

    // Adds a tag and fills it from the table. Raises DbfError for a bad or taken name or a
    // full tag table, ExpressionParserError for an expression that does not parse.
    void addTag(const TagDefinition& definition);
    // Removes a tag and frees its pages; false when there is no such tag.
    bool deleteTag(const std::string& name);
    std::vector<TagDefinition> tagDefinitions();

    void regenerate() override;
    std::unique_ptr<IndexFile> createCopyFor(DbfFile& table, const std::string& fileName) override;
    void prepareRename(const std::string& newFileName) override;

    int blockSize() const { return m_blockSize; }

private:
    class TagStore;
    struct Slot;

    void refreshHeaders() override;
    void finishChange() override;
    void openPages();
    void readHeader();
    void readTags();
    void saveHeader();
    void writeTagTable();
    std::uint32_t allocateBlock();
    void releaseBlock(std::uint32_t page);
    void checkPage(std::uint32_t page, const char* what);
    std::string readBlock(std::uint32_t page);
    void writeBlock(std::uint32_t page, const std::string& block);
    void writeTagHeader(Slot& slot);
    void fillTagHeader(Slot& slot);
    void updateLeafLinks(Slot& slot);
    std::uint32_t endPage();

    int m_blockSize = kCreatedBlockSize;
    int m_blockPages = 2;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<std::unique_ptr<Slot>> m_retired;
};

}  // namespace dbf::index
