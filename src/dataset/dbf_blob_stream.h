// The memo stream of one memo field of an open table object: the memo text of the current row
// in the program's code page, read from the memo file when asked for, and, once written to,
// held back until the row is posted (then stored in the memo file and its block number in the
// record) or cancelled (then dropped).
//
// The table keeps one stream per memo field with a reference of its own; createBlobStream hands
// out further references (BlobStreamRef), and giving the last of those back after writing tells
// the table's data sources that the field changed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace dataset {

class DbfTable;
class Field;

enum BlobStreamMode { bmRead, bmWrite, bmReadWrite };

class DbfBlobStream {
public:
    DbfBlobStream(DbfTable& table, Field& field) : m_table(&table), m_field(&field) {}
    DbfBlobStream(const DbfBlobStream&) = delete;
    DbfBlobStream& operator=(const DbfBlobStream&) = delete;

    Field& blobField() const { return *m_field; }
    BlobStreamMode mode() const { return m_mode; }
    bool dirty() const { return m_dirty; }
    // The first block of the memo in the memo file: 0 for none, -1 after a cancel.
    int memoRecNo() const { return m_memoRecNo; }
    // The length in the file of the memo at memoRecNo.
    int readSize() const { return m_readSize; }

    // The content (in the program's code page) and a position in it, like a file.
    const std::string& data() const { return m_data; }
    std::size_t size() const { return m_data.size(); }
    std::size_t position() const { return m_position; }
    void setPosition(std::size_t position) { m_position = position; }
    std::size_t read(void* buffer, std::size_t count);
    // Writes at the position, growing the content; raises DatabaseError on a stream opened
    // for reading only. Once written, the content ends at the position when the row is posted.
    void write(const void* buffer, std::size_t count);
    void write(std::string_view text) { write(text.data(), text.size()); }
    void truncate() { m_data.resize(m_position); }
    // The whole content replaced by text, the position after it.
    void assign(std::string_view text);

private:
    friend class DbfTable;
    friend class BlobStreamRef;

    void release();

    DbfTable* m_table;  // null once the table has closed
    Field* m_field;
    std::string m_data;
    std::size_t m_position = 0;
    BlobStreamMode m_mode = bmRead;
    bool m_dirty = false;
    bool m_written = false;  // since the stream was handed out: commit cuts it at the position
    int m_memoRecNo = 0;
    int m_readSize = 0;
    int m_refCount = 1;  // the table's own
};

// A caller's reference to a memo stream; giving it back (on destruction) may notify the
// field's change, as releasing the stream does.
class BlobStreamRef {
public:
    BlobStreamRef() = default;
    explicit BlobStreamRef(std::shared_ptr<DbfBlobStream> stream);
    ~BlobStreamRef();
    BlobStreamRef(BlobStreamRef&& other) noexcept = default;
    BlobStreamRef& operator=(BlobStreamRef&& other) noexcept;
    BlobStreamRef(const BlobStreamRef&) = delete;
    BlobStreamRef& operator=(const BlobStreamRef&) = delete;

    DbfBlobStream* operator->() const { return m_stream.get(); }
    DbfBlobStream& operator*() const { return *m_stream; }
    DbfBlobStream* get() const { return m_stream.get(); }
    // Gives the reference back now.
    void reset();

private:
    std::shared_ptr<DbfBlobStream> m_stream;
};

}  // namespace dataset
