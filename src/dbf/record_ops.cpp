// Record operations of the table file: the blank record, auto-increment, appending with its locks
// and header bookkeeping, record locks for editing, deletion and recall, emptying.
#include "dbf/byte_order.h"
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/dbf_globals.h"
#include "dbf/dbf_messages.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

namespace dbf {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr int kLevel7DescriptorArea = 68;
constexpr int kLevel7DescriptorSize = 48;
constexpr int kAutoIncAt = 42;

[[noreturn]] void throwRecordLocked() { throw DbfError(std::string(messages::kRecordLocked)); }

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return local;
}

// Releases the page locks an append holds, on every way out.
class AppendLocks {
public:
    explicit AppendLocks(PagedFile& file) : m_file(file) {}
    ~AppendLocks()
    {
        if (m_count != 0) m_file.unlockPageRange(m_record, m_count);
        if (m_slot) m_file.unlockPage(-1);
        releaseGuard();
    }
    void takeGuard()
    {
        if (!m_file.lockPage(0, false)) throwRecordLocked();
        m_guard = true;
    }
    void takeSlot()
    {
        if (!m_file.lockPage(-1, true)) throwRecordLocked();
        m_slot = true;
    }
    void takeRecords(int first, int count)
    {
        if (!m_file.lockPageRange(first, count, false)) throwRecordLocked();
        m_record = first;
        m_count = count;
    }
    void releaseGuard()
    {
        if (m_guard) m_file.unlockPage(0);
        m_guard = false;
    }

private:
    PagedFile& m_file;
    bool m_guard = false;
    bool m_slot = false;
    int m_record = 0;
    int m_count = 0;
};

}  // namespace

void DbfFile::writeHeader()
{
    if (headerSize() <= 0) return;
    const std::tm today = localNow();
    char* h = header();
    h[kDateOffset] = static_cast<char>(today.tm_year % 256);
    h[kDateOffset + 1] = static_cast<char>(today.tm_mon + 1);
    h[kDateOffset + 2] = static_cast<char>(today.tm_mday);
    PagedFile::writeHeader();
}

void DbfFile::buildDefaultRecord()
{
    const int size = headerSize() > kRecordSizeOffset + 1 ? bytes::readLE16(header() + kRecordSizeOffset) : 0;
    m_defaultBuffer.assign(static_cast<std::size_t>(std::max(size, recordSize())) + 1, ' ');
    char* record = m_defaultBuffer.data();
    for (int i = 0; i < m_fieldDefs.count(); ++i) {
        const DbfFieldDef& def = m_fieldDefs[i];
        if (def.offset() + def.size() > static_cast<int>(m_defaultBuffer.size())) continue;
        char* p = record + def.offset();
        const char type = def.nativeFieldType();
        if (&def == m_nullField) {
            std::memset(p, 0xFF, static_cast<std::size_t>(def.size()));  // every field null
            continue;
        }
        const bool binary = type == '+' || type == '0' || type == '@' || type == 'I' ||
                            type == 'O' || type == 'Y' || ((type == 'M' || type == 'G') && def.size() == 4) ||
                            (m_dbfVersion == xBaseVII && type == 'C' && !def.hasDefault());
        if (binary) std::memset(p, 0, static_cast<std::size_t>(def.size()));
    }
    for (int i = 0; i < m_fieldDefs.count(); ++i) {
        const DbfFieldDef& def = m_fieldDefs[i];
        if (!def.hasDefault() || def.defaultBuf() == nullptr) continue;
        if (def.offset() + def.size() > static_cast<int>(m_defaultBuffer.size())) continue;
        std::memcpy(record + def.offset(), def.defaultBuf(), static_cast<std::size_t>(def.size()));
        setNullFlag(def, record, false);
    }
}

void DbfFile::initRecord(char* dest)
{
    if (m_defaultBuffer.empty()) buildDefaultRecord();
    std::memcpy(dest, m_defaultBuffer.data(),
                std::min(static_cast<std::size_t>(std::max(recordSize(), 0)), m_defaultBuffer.size()));
}

void DbfFile::applyAutoIncToBuffer(char* dest)
{
    if (!m_autoIncPresent) return;
    // Another opener may have taken values since the header was read.
    if (isSharedAccess()) loadHeader();
    assignAutoIncValues(dest);
    writeHeader();
}

void DbfFile::assignAutoIncValues(char* dest)
{
    if (!m_autoIncPresent) return;
    for (int i = 0; i < m_fieldDefs.count(); ++i) {
        DbfFieldDef& def = m_fieldDefs[i];
        if (def.nativeFieldType() != '+') continue;
        const int at = kLevel7DescriptorArea + kLevel7DescriptorSize * i + kAutoIncAt;
        if (at + 4 > headerSize()) continue;
        // Shared, the header (read under the append slot) is the counter all openers keep.
        const std::uint32_t next = isSharedAccess() ? bytes::readLE32(header() + at) : def.autoInc();
        bytes::writeBE32(dest + def.offset(), next + 0x80000000u);
        def.setAutoInc(next + 1);
        bytes::writeLE32(header() + at, next + 1);
    }
}

void DbfFile::stampLockField(char* buffer) const
{
    if (m_lockField == nullptr) return;
    char* p = buffer + m_lockField->offset();
    bytes::writeLE16(p, static_cast<std::uint16_t>(bytes::readLE16(p) + 1));
    const std::tm now = localNow();
    p[2] = static_cast<char>(now.tm_hour);
    p[3] = static_cast<char>(now.tm_min);
    p[4] = static_cast<char>(now.tm_sec);
    p[5] = static_cast<char>(now.tm_year % 256);
    p[6] = static_cast<char>(now.tm_mon + 1);
    p[7] = static_cast<char>(now.tm_mday);
    std::memset(p + 8, ' ', static_cast<std::size_t>(m_lockField->size() - 8));
    std::memcpy(p + 8, DbfGlobals::instance().userName().data(),
                static_cast<std::size_t>(std::max(m_lockUserLen, 0)));
}

void DbfFile::writeEndOfFileMark()
{
    const char mark = kEndOfFile;
    writeBytesAt(&mark, 1, offsetAfterPage(recordCount()));
}

void DbfFile::flushRecordCount()
{
    if (!m_recordCountDirty) return;
    // The window first: if its records cannot all be written, the count written into the
    // header is that of the records the file really holds.
    std::exception_ptr failure;
    try {
        flushWriteBuffer();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        writeEndOfFileMark();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    setHeaderRecordCount(static_cast<std::uint32_t>(recordCount()));
    writeHeader();
    storeHeader();  // the count, the date and the end mark reach the file together
    m_recordCountDirty = false;
    if (failure) std::rethrow_exception(failure);
}

int DbfFile::insert(char* buffer)
{
    AppendLocks locks(*this);
    locks.takeGuard();
    locks.takeSlot();
    const int count = recordCount();
    refuseAppendWhenFull(count);
    const int recNo = count + 1;
    locks.takeRecords(recNo, 1);
    locks.releaseGuard();

    // The header as the last appender left it (count and counters), read while appends wait.
    if (isSharedAccess()) loadHeader();
    // A refused record leaves every file as it was: the counters it took go back, and every
    // index is asked for its key before any of them, or the table, is written.
    const std::vector<char> headerBefore(header(), header() + headerSize());
    std::vector<std::uint32_t> countersBefore;
    for (int i = 0; i < m_fieldDefs.count(); ++i) countersBefore.push_back(m_fieldDefs[i].autoInc());
    const auto putCountersBack = [&] {
        std::copy(headerBefore.begin(), headerBefore.end(), header());
        for (int i = 0; i < m_fieldDefs.count(); ++i) m_fieldDefs[i].setAutoInc(countersBefore[static_cast<std::size_t>(i)]);
    };
    const bool countersTaken = m_autoIncPresent && !m_inCopyFrom;
    if (countersTaken) assignAutoIncValues(buffer);
    try {
        for (auto& index : m_indexFiles) index->checkInsert(recNo, buffer);
    } catch (...) {
        putCountersBack();
        throw;
    }

    std::vector<IndexFile*> keyed;
    const auto removeKeys = [&] {
        for (IndexFile* index : keyed) {
            try {
                index->remove(recNo, buffer);
            } catch (...) {
                // The append fails anyway; its error is the one to report.
            }
        }
        keyed.clear();
    };
    for (auto& index : m_indexFiles) {
        try {
            index->insert(recNo, buffer);
        } catch (...) {
            removeKeys();
            putCountersBack();
            resetError();
            throw;
        }
        if (index->writeError()) {
            index->remove(recNo, buffer);
            index->resetError();
            removeKeys();
            putCountersBack();
            resetError();
            throw DbfWriteError(std::string(messages::kIndexWriteFailed));
        }
        keyed.push_back(index.get());
    }

    writeAppendedRecords(
        recNo, 1, countersTaken,
        [&] {
            stampLockField(buffer);
            writeRecord(recNo, buffer);
        },
        removeKeys);
    return recNo;
}

int DbfFile::insertRecords(char* records, int count)
{
    const auto size = static_cast<std::size_t>(recordSize());
    const auto oneByOne = [&] {
        const int first = insert(records);
        for (int i = 1; i < count; ++i) insert(records + static_cast<std::size_t>(i) * size);
        return first;
    };
    if (count <= 1 || !insertsInBatches()) return oneByOne();

    AppendLocks locks(*this);
    locks.takeGuard();
    locks.takeSlot();
    const int last = recordCount();
    // Near the largest count the records go one by one, the one that does not fit refused.
    if (last > std::numeric_limits<int>::max() - count) {
        locks.releaseGuard();
        return oneByOne();
    }
    const int first = last + 1;
    locks.takeRecords(first, count);
    locks.releaseGuard();

    if (isSharedAccess()) loadHeader();
    for (int i = 0; i < count; ++i) stampLockField(records + static_cast<std::size_t>(i) * size);
    writeAppendedRecords(first, count, false, [&] {
        if (bufferAhead()) {
            for (int i = 0; i < count; ++i) writeRecord(first + i, records + static_cast<std::size_t>(i) * size);
            return;
        }
        writeBytesAt(records, size * static_cast<std::size_t>(count), calcPageOffset(first));
        setCachedSize(std::max(cachedSize(), offsetAfterPage(last + count)));
    }, {});
    return first;
}

void DbfFile::writeAppendedRecords(int first, int count, bool writeCounters,
                                   const std::function<void()>& writeImages, const std::function<void()>& undo)
{
    // What lies where the records go (an end-of-file byte, or a partial record a crashed
    // writer left) is kept, so that a failed append can put the file back exactly.
    const bool direct = !bufferAhead();
    const std::int64_t recordsOffset = calcPageOffset(first);
    std::int64_t oldLength = 0;
    std::string tail;
    if (direct) {
        oldLength = stream()->size();
        if (oldLength > recordsOffset) {
            tail.resize(static_cast<std::size_t>(oldLength - recordsOffset));
            tail.resize(readBytesAt(tail.data(), tail.size(), recordsOffset));
        }
    }

    bool headerCounted = false;
    try {
        if (isSharedAccess()) {
            // The count is the records the file holds once these are in, which other
            // appenders (serialised by the append slot) have kept in step.
            setHeaderRecordCount(static_cast<std::uint32_t>(first + count - 1));
            writeHeader();
            headerCounted = true;
        } else {
            m_recordCountDirty = true;
            if (writeCounters) writeHeader();
        }
        if (writeError()) throw PagedFileError(std::string(messages::kWriteFailed));
        writeImages();
        if (isSharedAccess()) writeEndOfFileMark();
        if (writeError()) throw PagedFileError(std::string(messages::kWriteFailed));
    } catch (const PagedFileError&) {
        if (direct) rollBackFailedInsert(first, tail, oldLength);
        if (headerCounted) {
            try {
                loadHeader();
                setHeaderRecordCount(static_cast<std::uint32_t>(first - 1));
                writeHeader();
            } catch (const PagedFileError&) {
                // The header bytes are there already; a failure here leaves the count high,
                // which the next open corrects from the file length.
            }
        }
        if (undo) undo();
        resetError();
        throw DbfWriteError(std::string(messages::kWriteFailed));
    }
}

void DbfFile::rollBackFailedInsert(int recNo, const std::string& savedTail, std::int64_t oldLength)
{
    try {
        stream()->setSize(oldLength);
        if (!savedTail.empty()) stream()->writeAt(savedTail.data(), savedTail.size(), calcPageOffset(recNo));
    } catch (const PagedFileError&) {
        // Shrinking never needs space; if even that fails, the count still follows whole records.
    }
    setCachedSize(stream()->size());
}

void DbfFile::lockRecord(int recNo, char* buffer, bool resync)
{
    if (isSharedAccess()) {
        if (virtualLocks() && !lockPage(0, false)) throwRecordLocked();
        const bool locked = lockPage(recNo, false);
        if (virtualLocks()) unlockPage(0);
        if (!locked) throwRecordLocked();
    }
    if (isSharedAccess() && !fileLocked()) {
        // Under the lock the stored row is what the indexes hold keys of, whatever the caller's
        // image shows; with resync the caller edits from it too.
        std::vector<char> stored(static_cast<std::size_t>(recordSize()));
        forgetReadBlock();  // the row as it is now, not as a running pass read it
        if (readRecord(recNo, stored.data()) == recordSize()) {
            if (resync) std::copy(stored.begin(), stored.end(), buffer);
            m_prevBuffer = std::move(stored);
        } else {
            m_prevBuffer.assign(buffer, buffer + recordSize());
        }
    } else {
        if (resync && resyncSharedReadBuffer()) readRecord(recNo, buffer);
        m_prevBuffer.assign(buffer, buffer + recordSize());
    }
    if (m_lockField != nullptr) {
        stampLockField(buffer);
        writeRecord(recNo, buffer);
    }
}

void DbfFile::checkPost(int recNo, const char* buffer)
{
    if (recNo > 0) {
        const char* stored = prevBuffer() != nullptr ? prevBuffer() : buffer;
        for (auto& index : m_indexFiles) index->checkUpdate(recNo, stored, buffer);
    } else {
        refuseAppendWhenFull(recordCount());
        for (auto& index : m_indexFiles) index->checkInsert(recordCount() + 1, buffer);
    }
}

void DbfFile::refuseAppendWhenFull(int count)
{
    // Record numbers are ints: a table of the largest count takes no more.
    if (count >= std::numeric_limits<int>::max())
        throw DbfError("The table holds " + std::to_string(count) + " records, the most a table can hold.");
}

void DbfFile::updateIndexes(int recNo, const char* oldRecord, const char* newRecord)
{
    for (auto& index : m_indexFiles) index->checkUpdate(recNo, oldRecord, newRecord);
    for (std::size_t i = 0; i < m_indexFiles.size(); ++i) {
        try {
            m_indexFiles[i]->update(recNo, oldRecord, newRecord);
        } catch (...) {
            for (std::size_t j = 0; j < i; ++j) {
                try {
                    m_indexFiles[j]->update(recNo, newRecord, oldRecord);
                } catch (...) {
                }
            }
            throw;
        }
    }
}

void DbfFile::unlockRecord(int recNo, const char* buffer)
{
    updateIndexes(recNo, prevBuffer() != nullptr ? prevBuffer() : buffer, buffer);
    writeRecord(recNo, buffer);
    if (isSharedAccess()) unlockPage(recNo);
}

void DbfFile::recordDeleted(int recNo, const char* buffer)
{
    for (auto& index : m_indexFiles) index->recordDeleted(recNo, buffer);
}

void DbfFile::recordRecalled(int recNo, const char* buffer)
{
    // An index whose key or condition looks at DELETED() changes now, before the recalled
    // record is written, so that a unique key the recall would repeat is refused while the
    // record is still marked.
    std::vector<char> deleted = m_prevBuffer.empty() ? std::vector<char>(buffer, buffer + recordSize()) : m_prevBuffer;
    std::vector<char> recalled = deleted;
    recalled[0] = ' ';
    updateIndexes(recNo, deleted.data(), recalled.data());
    for (auto& index : m_indexFiles) index->recordRecalled(recNo, recalled.data());
    if (!m_prevBuffer.empty()) m_prevBuffer = recalled;
}

void DbfFile::batchStart() { m_inCopyFrom = true; }

void DbfFile::batchUpdate()
{
    if (!isSharedAccess()) flushRecordCount();
}

void DbfFile::batchFinish() { m_inCopyFrom = false; }

void DbfFile::flush()
{
    flushWriteBuffer();
    storeHeader();
}

void DbfFile::zap()
{
    flushWriteBuffer();
    resetBuffer();
    setRecordCount(0);
    setHeaderRecordCount(0);
    writeHeader();
    storeHeader();
    // No record refers to a memo any more.
    if (m_memoFile) m_memoFile->removeAllMemos();
    regenerateIndexes();
}

void DbfFile::regenerateIndexes()
{
    for (auto& index : m_indexFiles) index->regenerate();
}

void DbfFile::updateLock() { setBufferAhead(!(isSharedAccess() && !fileLocked())); }

void DbfFile::tryExclusive()
{
    PagedFile::tryExclusive();
    if (mode() >= pfMemoryCreate && mode() <= pfExclusiveOpen) {
        for (auto& index : m_indexFiles) index->tryExclusive();
        if (m_memoFile) m_memoFile->tryExclusive();
    }
}

void DbfFile::endExclusive()
{
    for (auto& index : m_indexFiles) index->endExclusive();
    if (m_memoFile) m_memoFile->endExclusive();
    PagedFile::endExclusive();
}

}  // namespace dbf
