// append: JSON Lines on standard input, one record each, appended to the table opened shared.
// Every line is read, checked and turned into a record image before the first record is
// written, so a bad line (unknown field, wrong kind of value) leaves the table untouched; the
// images wait in a temporary file, so memory does not grow with the input. They are appended in
// batches, each under one hold of the append lock with one header write, bounded so that other
// programs' appends go on between them. A batch refused with "Record locked." (another program
// is appending) is tried again for a bounded time.
#include "column_codecs.h"
#include "commands.h"
#include "opened_table.h"
#include "record_maker.h"
#include "tool_error.h"

#include "dbf/dbf_error.h"
#include "dbf/dbf_messages.h"
#include "dbf/field_value.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dbftool {

namespace {

// How long one record may keep meeting "Record locked." before the append gives up. The
// engine's own wait for the append slot is about ten seconds; this covers a few of those.
constexpr std::chrono::seconds kRetryLimit{30};
constexpr int kMaxRetryPauseMs = 8;
// A batch appended under one hold of the append lock: at most this many records, or bytes.
constexpr std::size_t kBatchRecords = 1000;
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;

// Standard input a block at a time, handed out a line at a time (without its line end): the
// memory held is one block and the longest line, however long the input.
class InputLines {
public:
    // False at the end of the input.
    bool next(std::string_view& line)
    {
        for (;;) {
            const char* begin = m_block.data() + m_at;
            const char* end = m_block.data() + m_filled;
            const char* newline = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
            if (newline != nullptr) {
                m_at += static_cast<std::size_t>(newline - begin) + 1;
                if (m_carry.empty()) {
                    line = std::string_view(begin, static_cast<std::size_t>(newline - begin));
                } else {
                    m_carry.append(begin, newline);
                    m_line = std::move(m_carry);
                    m_carry.clear();
                    line = m_line;
                }
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                return true;
            }
            m_carry.append(begin, end);
            if (m_ended) {
                if (m_carry.empty()) return false;
                m_line = std::move(m_carry);
                m_carry.clear();
                line = m_line;
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                return true;
            }
            fill();
        }
    }

private:
    void fill()
    {
        m_at = 0;
        m_filled = 0;
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, m_block.data(), m_block.size());
            if (got > 0) {
                m_filled = static_cast<std::size_t>(got);
                return;
            }
            if (got == 0) {
                m_ended = true;
                return;
            }
            if (errno != EINTR) throw ToolError("cannot read standard input");
        }
    }

    std::vector<char> m_block = std::vector<char>(std::size_t{1} << 16);
    std::size_t m_at = 0;
    std::size_t m_filled = 0;
    bool m_ended = false;
    std::string m_carry;  // the start of a line the block ended in
    std::string m_line;
};

// The records made from the input, kept until every line has been checked, so that a bad line
// still leaves the table untouched: in memory up to a bound, beyond it in a temporary file, so
// that the memory taken does not grow with the input.
class RecordSpool {
public:
    RecordSpool() = default;
    ~RecordSpool()
    {
        if (m_file != nullptr) std::fclose(m_file);
    }
    RecordSpool(const RecordSpool&) = delete;
    RecordSpool& operator=(const RecordSpool&) = delete;

    void add(const PreparedRecord& record)
    {
        put(record.image.data(), record.image.size());
        putSize(record.memos.size());
        for (const PendingMemo& memo : record.memos) {
            putSize(static_cast<std::size_t>(memo.column));
            putSize(memo.bytes.size());
            put(memo.bytes.data(), memo.bytes.size());
        }
        ++m_count;
    }
    std::size_t count() const { return m_count; }
    void rewind()
    {
        m_read = 0;
        if (m_file != nullptr && (std::fflush(m_file) != 0 || std::fseek(m_file, 0, SEEK_SET) != 0)) failed();
    }
    // The next record into image (recordSize bytes) and memos.
    void next(char* image, std::size_t recordSize, std::vector<PendingMemo>& memos)
    {
        get(image, recordSize);
        memos.resize(getSize());
        for (PendingMemo& memo : memos) {
            memo.column = static_cast<int>(getSize());
            memo.bytes.resize(getSize());
            get(memo.bytes.data(), memo.bytes.size());
        }
    }

private:
    static constexpr std::size_t kInMemory = std::size_t{8} << 20;

    [[noreturn]] static void failed() { throw ToolError(std::string("cannot use a temporary file: ") + std::strerror(errno)); }
    void put(const void* bytes, std::size_t count)
    {
        if (m_file == nullptr && m_memory.size() + count <= kInMemory) {
            m_memory.append(static_cast<const char*>(bytes), count);
            return;
        }
        if (m_file == nullptr) {
            m_file = std::tmpfile();
            if (m_file == nullptr) throw ToolError(std::string("cannot make a temporary file: ") + std::strerror(errno));
            if (!m_memory.empty() && std::fwrite(m_memory.data(), 1, m_memory.size(), m_file) != m_memory.size()) failed();
            std::string().swap(m_memory);
        }
        if (count != 0 && std::fwrite(bytes, 1, count, m_file) != count) failed();
    }
    void putSize(std::size_t value) { put(&value, sizeof value); }
    void get(void* bytes, std::size_t count)
    {
        if (m_file == nullptr) {
            if (m_memory.size() - m_read < count) failed();
            std::memcpy(bytes, m_memory.data() + m_read, count);
            m_read += count;
            return;
        }
        if (count != 0 && std::fread(bytes, 1, count, m_file) != count) failed();
    }
    std::size_t getSize()
    {
        std::size_t value = 0;
        get(&value, sizeof value);
        return value;
    }

    std::string m_memory;  // the records while they fit in kInMemory bytes
    std::size_t m_read = 0;
    std::FILE* m_file = nullptr;  // all of them once they do not
    std::size_t m_count = 0;
};

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool isRecordLocked(const dbf::DbfError& error)
{
    return error.what() == std::string_view(dbf::messages::kRecordLocked);
}

// Inserts a batch of records, trying again for a bounded time while another program appends.
void appendBatch(dbf::DbfFile& file, char* images, int count, std::mt19937& random)
{
    const auto giveUp = std::chrono::steady_clock::now() + kRetryLimit;
    std::uniform_int_distribution<int> pause(1, kMaxRetryPauseMs);
    while (true) {
        try {
            file.insertRecords(images, count);
            return;
        } catch (const dbf::DbfWriteError&) {
            throw;
        } catch (const dbf::DbfError& e) {
            if (!isRecordLocked(e) || std::chrono::steady_clock::now() >= giveUp) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    }
}

}  // namespace

void runAppend(const Invocation& invocation)
{
    auto file = openTable(invocation.file, dbf::pfReadWriteOpen);
    const ColumnCodecs codecs(*file, invocation.file, codePageInUse(*file), invocation.iranSystem);
    RecordMaker maker(*file, codecs);

    // Every line is checked and made a record before the first is appended.
    RecordSpool spool;
    PreparedRecord prepared;
    InputLines input;
    std::string_view line;
    int lineNo = 0;
    while (input.next(line)) {
        ++lineNo;
        if (isBlank(line)) continue;
        try {
            maker.make(line, prepared);
        } catch (const std::exception& e) {
            throw ToolError("line " + std::to_string(lineNo) + ": " + e.what() + "; nothing was appended");
        }
        spool.add(prepared);
    }

    // Batches hold the append lock for a bounded time, so that other programs append meanwhile.
    // A table whose records each need their own bookkeeping (indexes, counters, memos written
    // before their record) takes them one at a time, so that a refusal names exactly how many
    // went in.
    spool.rewind();
    const auto recordSize = static_cast<std::size_t>(file->recordSize());
    const std::size_t batchRecords =
        file->insertsInBatches() && file->memoFile() == nullptr
            ? std::clamp<std::size_t>(kBatchBytes / std::max<std::size_t>(recordSize, 1), 1,
                                      invocation.batch ? static_cast<std::size_t>(*invocation.batch) : kBatchRecords)
            : 1;
    std::vector<char> images(batchRecords * recordSize);
    std::vector<PendingMemo> memos;
    std::mt19937 random(std::random_device{}());
    std::size_t appended = 0;
    try {
        while (appended < spool.count()) {
            const std::size_t count = std::min(batchRecords, spool.count() - appended);
            for (std::size_t i = 0; i < count; ++i) {
                char* image = images.data() + i * recordSize;
                spool.next(image, recordSize, memos);
                // The memos go in before their record, which holds their block numbers: a
                // record the table refuses is refused before them.
                if (!memos.empty()) file->checkPost(0, image);
                for (PendingMemo& memo : memos) {
                    int block = 0;
                    file->memoFile()->writeMemo(block, 0, memo.bytes);
                    dbf::writeFieldValue(*file, memo.column, static_cast<std::int64_t>(block), image);
                }
            }
            try {
                appendBatch(*file, images.data(), static_cast<int>(count), random);
                appended += count;
            } catch (const dbf::DbfWriteError&) {
                if (count == 1) throw;
                // None of the batch went in (the disk is full, say): its records go one at a
                // time, as many as the file takes.
                for (std::size_t i = 0; i < count; ++i) {
                    appendBatch(*file, images.data() + i * recordSize, 1, random);
                    ++appended;
                }
            }
        }
    } catch (const std::exception& e) {
        throw ToolError(std::string(e.what()) + " (" + std::to_string(appended) + " of " +
                        std::to_string(spool.count()) + " records appended)");
    }
    file->close();
}

}  // namespace dbftool
