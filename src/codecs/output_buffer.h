// A string written through a cursor: room is made ahead for a known worst case, then each byte
// costs one store. The Iran System converters write their output through it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace codecs {

class OutputBuffer {
public:
    OutputBuffer() = default;
    // Writes over text from its start, using the room it already has.
    explicit OutputBuffer(std::string&& text) : m_text(std::move(text))
    {
        m_text.resize(m_text.capacity());
        m_next = m_text.data();
    }

    // Room for at least `count` more bytes.
    void makeRoom(std::size_t count)
    {
        const std::size_t used = size();
        if (m_text.size() - used < count) {
            m_text.resize(std::max(used + count, m_text.size() * 2));
            m_next = m_text.data() + used;
        }
    }
    void put(char c) { *m_next++ = c; }
    // Copies a fixed four bytes (room for them must have been made) and keeps `length` of them.
    void putUpToFour(const char (&bytes)[4], std::size_t length)
    {
        std::memcpy(m_next, bytes, 4);
        m_next += length;
    }
    // Bytes room has been made for.
    void putBytes(std::string_view bytes)
    {
        std::memcpy(m_next, bytes.data(), bytes.size());
        m_next += bytes.size();
    }
    std::size_t size() const { return m_next ? static_cast<std::size_t>(m_next - m_text.data()) : 0; }
    std::string take()
    {
        m_text.resize(size());
        m_next = nullptr;
        return std::move(m_text);
    }

private:
    std::string m_text;
    char* m_next = nullptr;
};

}  // namespace codecs
