// Memo streams: content, position, and giving references back.
#include "dataset/dbf_blob_stream.h"

#include <algorithm>
#include <cstring>

#include "dataset/database_error.h"
#include "dataset/dbf_table.h"

namespace dataset {

std::size_t DbfBlobStream::read(void* buffer, std::size_t count) {
    if (m_position >= m_data.size()) return 0;
    const std::size_t n = std::min(count, m_data.size() - m_position);
    std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return n;
}

void DbfBlobStream::write(const void* buffer, std::size_t count) {
    if (m_mode == bmRead) throw DatabaseError("Cannot write to a memo stream opened for reading");
    if (m_position > m_data.size()) m_data.resize(m_position, '\0');
    const std::size_t end = m_position + count;
    if (end > m_data.size()) m_data.resize(end);
    if (count > 0) std::memcpy(m_data.data() + m_position, buffer, count);
    m_position = end;
    m_written = true;
    m_dirty = true;
}

void DbfBlobStream::assign(std::string_view text) {
    m_position = 0;
    m_data.clear();
    write(text.data(), text.size());
}

void DbfBlobStream::release() {
    if (m_refCount > 0) --m_refCount;
    // Only the table's reference left: what the caller wrote is the field's new value.
    if (m_refCount == 1 && m_dirty && m_table != nullptr) m_table->blobStreamReleased(*this);
}

BlobStreamRef::BlobStreamRef(std::shared_ptr<DbfBlobStream> stream) : m_stream(std::move(stream)) {}

BlobStreamRef::~BlobStreamRef() {
    try {
        reset();
    } catch (...) {
        // A handler of the change notification failed; a destructor cannot report it (reset()
        // gives the reference back where a failure can be seen).
    }
}

BlobStreamRef& BlobStreamRef::operator=(BlobStreamRef&& other) noexcept {
    if (this != &other) {
        try {
            reset();
        } catch (...) {
        }
        m_stream = std::move(other.m_stream);
    }
    return *this;
}

void BlobStreamRef::reset() {
    if (!m_stream) return;
    const std::shared_ptr<DbfBlobStream> stream = std::move(m_stream);
    m_stream.reset();
    stream->release();
}

}  // namespace dataset
