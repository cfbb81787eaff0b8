// Reading one table of a list straight through the engine, for the whole-list work that looks at
// every row once (the check, the recount): the table opened shared and read-only with the engine
// reading ahead, columns found by name, and the values of one record at a time. Nothing of the
// file is kept beyond the record read last, so a pass over any list takes the same memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {
class DbfFile;
}

namespace editor {

// What a column of the record read last holds when read as a whole number.
struct NumberCell {
    enum class Kind { Empty, Number, NotANumber };
    Kind kind = Kind::Empty;
    std::int64_t value = 0;  // 0 unless a number

    bool isNumber() const { return kind == Kind::Number; }
    std::int64_t valueOrZero() const { return value; }
};

class ListTableReader {
public:
    // Opens the table; raises the engine's errors for a file it cannot open.
    explicit ListTableReader(const std::string& path);
    ~ListTableReader();
    ListTableReader(const ListTableReader&) = delete;
    ListTableReader& operator=(const ListTableReader&) = delete;

    // The column of that name (letter case ignored), or -1 when the file has none.
    int column(std::string_view name) const;
    bool isTextColumn(int column) const;
    // Records in the file, those marked deleted included; they are numbered from 1.
    int recordCount() const { return m_recordCount; }

    // Reads record recNo; false when it is marked deleted or cannot be read.
    bool read(int recNo);
    // The record read last: a text column's stored bytes without the blanks (and NULs) that pad
    // it at either end; empty for a column of -1.
    std::string_view text(int column) const;
    // The whole record image read last.
    std::string_view record() const { return {m_record.data(), m_record.size()}; }
    // A numeric column's value, or a text column holding a number in decimal digits (some lists
    // keep amounts in text columns).
    NumberCell number(int column) const;

    // The file as opened, for what the table is made of (its columns, level and language driver).
    const dbf::DbfFile& file() const { return *m_file; }

private:
    struct Column {
        int offset;
        int size;
        bool text;
        bool numberText;  // a number written as digits (N and F columns)
    };
    NumberCell readNumber(int column) const;

    std::unique_ptr<dbf::DbfFile> m_file;
    std::vector<Column> m_columns;
    std::vector<char> m_record;
    int m_recordCount = 0;
    // Numbers of the record read last, each read once: by column, and the read they belong to.
    mutable std::vector<NumberCell> m_numbers;
    mutable std::vector<std::uint64_t> m_numbersOf;
    std::uint64_t m_reads = 0;
};

}  // namespace editor
