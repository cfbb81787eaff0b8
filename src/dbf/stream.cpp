// Memory stream: the data of a table that lives only in memory.
#include "dbf/stream.h"

#include <algorithm>
#include <cstring>

namespace dbf {

// Copies only the bytes between offset and the end of the data, so 10 bytes read at offset 8 with
// count 5 give 2; an offset below 0 or past the end gives none.
std::size_t MemoryStream::readAt(void* buffer, std::size_t count, std::int64_t offset)
{
    std::size_t got = 0;
    if (offset >= 0 && static_cast<std::uint64_t>(offset) < m_data.size()) {
        got = std::min(count, m_data.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, m_data.data() + offset, got);
    }
    // The position ends after the bytes actually read.
    m_position = offset + static_cast<std::int64_t>(got);
    return got;
}

void MemoryStream::writeAt(const void* buffer, std::size_t count, std::int64_t offset)
{
    const std::size_t end = static_cast<std::size_t>(offset) + count;
    // Writing past the end grows the data with zero bytes, so 3 bytes at offset 12 into 10 bytes
    // leave bytes 10 and 11 zero.
    if (end > m_data.size()) m_data.resize(end, '\0');
    if (count > 0) std::memcpy(m_data.data() + offset, buffer, count);
    m_position = offset + static_cast<std::int64_t>(count);
}

void MemoryStream::setSize(std::int64_t newSize)
{
    // A negative size empties the data; the position is left as it was.
    m_data.resize(static_cast<std::size_t>(std::max<std::int64_t>(newSize, 0)), '\0');
}

}  // namespace dbf
