// The row buffer of a table: a header (the row's physical record number, which is also its
// bookmark, its bookmark flag and its position in the cursor's order), then the record image
// exactly as stored, then the calculated-field area.
#pragma once

#include <cstdint>
#include <cstring>

#include "dataset/data_set_types.h"

namespace dataset {

struct RowBufferHeader {
    static constexpr std::size_t kPhysicalRecNo = 0;   // int32; 0 in a new row, -1 after a failed fetch
    static constexpr std::size_t kBookmarkFlag = 4;    // one byte
    static constexpr std::size_t kSequentialRecNo = 8; // int64
    static constexpr std::size_t kSize = 16;           // the record image starts here

    static std::int32_t physicalRecNo(const char* buffer) { return read<std::int32_t>(buffer + kPhysicalRecNo); }
    static void setPhysicalRecNo(char* buffer, std::int32_t value) { write(buffer + kPhysicalRecNo, value); }
    static BookmarkFlag bookmarkFlag(const char* buffer) { return static_cast<BookmarkFlag>(buffer[kBookmarkFlag]); }
    static void setBookmarkFlag(char* buffer, BookmarkFlag flag) { buffer[kBookmarkFlag] = static_cast<char>(flag); }
    static std::int64_t sequentialRecNo(const char* buffer) { return read<std::int64_t>(buffer + kSequentialRecNo); }
    static void setSequentialRecNo(char* buffer, std::int64_t value) { write(buffer + kSequentialRecNo, value); }
    static char* image(char* buffer) { return buffer + kSize; }
    static const char* image(const char* buffer) { return buffer + kSize; }

private:
    template <typename T>
    static T read(const char* at) {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    template <typename T>
    static void write(char* at, T value) {
        std::memcpy(at, &value, sizeof value);
    }
};

}  // namespace dataset
