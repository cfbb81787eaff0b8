// A small dataset held in memory, for testing the framework's window, events and fields
// without any file: rows of fixed-width images, a cursor 0..N+1 like a file cursor, deleted
// rows skipped, and a switch that makes the next row lock fail.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dataset/data_set.h"

namespace dataset_test {

using namespace dataset;

class MemoryDataSet : public DataSet {
public:
    // Each column stores a has-value byte and the field kind's in-memory value.
    struct Column {
        std::string name;
        FieldType type;
        int size = 0;
        bool required = false;
    };

    MemoryDataSet(std::string name, std::vector<Column> columns) : DataSet(std::move(name)), m_columns(std::move(columns)) {
        std::size_t offset = 0;
        for (const Column& c : m_columns) {
            m_offsets.push_back(offset);
            offset += 1 + valueSize(c);
        }
        m_imageSize = offset + 1;  // last byte: deletion mark
    }
    ~MemoryDataSet() override { closeForDestruction(); }

    // Adds a stored row from values in column order (null leaves a column empty).
    void addStoredRow(const std::vector<Variant>& values, bool deleted = false);
    int storedRowCount() const { return static_cast<int>(m_rows.size()); }
    bool storedDeleted(int recNo) const { return m_rows.at(recNo - 1).back() != 0; }
    // The value of a column of a stored row, as the column's field would read it.
    Variant storedValue(int recNo, int column);

    // Makes the next row locks fail with "Record locked.".
    std::set<int> lockedRows;
    int writes = 0;

    int recNo() const override;
    int recordCount() const override { return active() ? static_cast<int>(m_rows.size()) : 0; }
    void setRecNo(int value) override;
    int compareBookmarks(const Bookmark& a, const Bookmark& b) const override;


protected:
    std::unique_ptr<char[]> allocateRowBuffer() override { return std::make_unique<char[]>(kHeader + m_imageSize + calcFieldsSize()); }
    GetResult fetchRow(char* buffer, GetMode mode, bool reportErrors) override;
    void openTableCursor() override;
    void closeTableCursor() override;
    bool cursorIsOpen() const override { return m_open; }
    void moveCursorToStart() override { m_cursor = 0; }
    void moveCursorToEnd() override { m_cursor = static_cast<int>(m_rows.size()) + 1; }
    void moveCursorToRow(char* buffer) override {
        if (bookmarkFlag(buffer) != bfInserted) m_cursor = header(buffer).recNo;
    }
    void moveCursorToBookmark(const Bookmark& bookmark) override;
    void initRowBuffer(char* buffer) override {
        std::memset(buffer, 0, kHeader + m_imageSize);
    }
    void clearCalculatedArea(char* buffer) override { std::memset(buffer + kHeader + m_imageSize, 0, calcFieldsSize()); }
    BookmarkFlag bookmarkFlag(const char* buffer) const override { return static_cast<BookmarkFlag>(buffer[4]); }
    void setBookmarkFlag(char* buffer, BookmarkFlag flag) override { buffer[4] = static_cast<char>(flag); }
    Bookmark bookmarkData(const char* buffer) const override { return Bookmark(buffer, 4); }
    void setBookmarkData(char* buffer, const Bookmark& bookmark) override { std::memcpy(buffer, bookmark.data(), 4); }
    void beginRowEdit() override;
    void writeRow() override;
    void abandonRowEdit() override { m_editing = -1; }
    void markRowDeleted() override;
    void addRowDirect(bool append) override;
    void loadFieldDefsFromFile() override;
    bool getFieldData(const Field& field, void* buffer, bool nativeFormat) override;
    void setFieldData(Field& field, const void* buffer, bool nativeFormat) override;

private:
    static constexpr std::size_t kHeader = 8;
    struct Header {
        std::int32_t recNo;
        std::uint8_t flag;
    };
    static Header header(const char* buffer) {
        Header h{};
        std::memcpy(&h.recNo, buffer, 4);
        h.flag = static_cast<std::uint8_t>(buffer[4]);
        return h;
    }
    static void setRecNoOf(char* buffer, int recNo) { std::memcpy(buffer, &recNo, 4); }
    static std::size_t valueSize(const Column& c);
    char* image(char* buffer) const { return buffer + kHeader; }

    std::vector<Column> m_columns;
    std::vector<std::size_t> m_offsets;
    std::size_t m_imageSize = 0;
    std::vector<std::string> m_rows;
    bool m_open = false;
    int m_cursor = 0;
    int m_editing = -1;
};

}  // namespace dataset_test
