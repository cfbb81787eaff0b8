// The base of every file the engine touches (table, memo and index files): the open file in one
// of the access and sharing modes, a copy of its header in memory, record (page) numbers mapped to
// file offsets, the record count derived from the file length, an optional 64 KB read/write
// window, and byte-range locks through which several processes share one file.
//
// Lock bytes of a table ("virtual locks") lie far beyond its data, so that locks never block
// another program's reads and writes:
//   record n (n >= 1)                 0xEFFFFFFE - n, 1 byte
//   page 0: append and lock guard     0xEFFFFFFE, 1 byte
//   page -1: append slot              0xEFFFFFFF, 1 byte
//   whole file                        0xEFFFFFFE, 2 bytes
//   probe of all record locks         0xB46535FE, 1 000 000 000 bytes
// Memo files lock the bytes of the block itself instead.
#pragma once

#include "dbf/stream.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dbf {

enum PagedFileMode {
    pfNone,             // file, read only, others may read and write
    pfMemoryCreate,     // memory
    pfMemoryOpen,       // memory
    pfExclusiveCreate,  // file, read and write, no sharing; creates it
    pfExclusiveOpen,    // file, read and write, no sharing
    pfReadWriteCreate,  // file, read and write, others may read and write; creates it
    pfReadWriteOpen,    // file, read and write, others may read and write
    pfReadOnly,         // file, read only, others may read and write
};

class PagedFile;

// Progress of a long operation; setting aborted ends it without a message.
using ProgressEvent =
    std::function<void(PagedFile& sender, int position, int max, bool& aborted,
                       const std::string& message)>;

class PagedFile {
public:
    static constexpr std::uint32_t kLockOffsetBase = 0xEFFFFFFE;
    static constexpr std::uint32_t kWholeFileLockLength = 2;
    static constexpr std::uint32_t kRecordLockProbeOffset = 0xB46535FE;
    static constexpr std::uint32_t kRecordLockProbeLength = 1000000000;
    static constexpr std::uint32_t kUnvirtualWholeFileLength = 0x7FFFFFFF;
    static constexpr int kWindowSize = 65536;

    PagedFile();
    virtual ~PagedFile();
    PagedFile(const PagedFile&) = delete;
    PagedFile& operator=(const PagedFile&) = delete;

    // --- properties
    bool active() const { return m_active; }
    bool autoCreate() const { return m_autoCreate; }
    void setAutoCreate(bool value) { m_autoCreate = value; }
    PagedFileMode mode() const { return m_mode; }
    void setMode(PagedFileMode value) { m_mode = value; }
    PagedFileMode tempMode() const { return m_tempMode; }
    bool needLocks() const { return m_needLocks; }
    int headerOffset() const { return m_headerOffset; }
    virtual void setHeaderOffset(int value);
    int headerSize() const { return m_headerSize; }
    virtual void setHeaderSize(int value);
    int recordSize() const { return m_recordSize; }
    virtual void setRecordSize(int value);
    int pageSize() const { return m_pageSize; }
    void setPageSize(int value);
    int pagesPerRecord() const { return m_pagesPerRecord; }
    // The record count from the file length (re-read every time in the sharing modes).
    int recordCount();
    // Resizes the file to exactly n records; records beyond n and an end-of-file byte go.
    void setRecordCount(int n);
    int cachedRecordCount() const { return m_cachedRecordCount; }
    bool pageOffsetByHeader() const { return m_pageOffsetByHeader; }
    virtual void setPageOffsetByHeader(bool value);
    bool virtualLocks() const { return m_virtualLocks; }
    void setVirtualLocks(bool value) { m_virtualLocks = value; }
    bool fileLocked() const { return m_fileLocked; }
    // The header buffer: headerSize() bytes while a header is loaded.
    char* header() { return m_header.data(); }
    const char* header() const { return m_header.data(); }
    const std::string& fileName() const { return m_fileName; }
    void setFileName(const std::string& value);  // only while closed
    Stream* stream() const { return m_stream; }
    void setStream(Stream* value);  // only while closed; a memory stream the caller owns
    bool bufferAhead() const { return m_bufferAhead; }
    void setBufferAhead(bool value);
    bool writeError() const { return m_writeError; }
    ProgressEvent onProgress() const { return m_onProgress; }
    void setOnProgress(ProgressEvent handler) { m_onProgress = std::move(handler); }
    // How long a waiting lock request keeps trying before it answers "refused" (about ten
    // seconds): a crashed or stuck holder must never freeze the program.
    std::chrono::milliseconds lockWaitLimit() const { return m_lockWaitLimit; }
    void setLockWaitLimit(std::chrono::milliseconds value) { m_lockWaitLimit = value; }

    // --- opening and closing
    virtual void openFile();
    virtual void closeFile();
    void deleteFile();  // only while closed
    bool fileCreated() const;
    bool isSharedAccess() const;
    // Raises DbfError "Exclusive access is required for this operation." in a sharing mode.
    void checkExclusiveAccess() const;
    void disableForceCreate();
    virtual void tryExclusive();
    virtual void endExclusive();

    // --- records
    std::int64_t calcPageOffset(int pageNo) const;
    // The offset just past page pageNo (the end of the records when it is the count), in 64
    // bits for every count, the largest too.
    std::int64_t offsetAfterPage(int pageNo) const;
    // Number of bytes delivered (fewer than the record size at the end of the file, 0 when none).
    virtual int readRecord(int recNo, void* buffer);
    virtual void writeRecord(int recNo, const void* buffer);
    // Many records in one access, past the window (whose unwritten records go to the file
    // first): readRecords delivers up to count records from recNo on, laid one after another,
    // and answers how many whole records it read; writeRecords writes count record images as
    // records recNo, recNo + 1, ...
    int readRecords(int recNo, int count, void* buffer);
    void writeRecords(int recNo, int count, const void* buffer);
    bool isRecordPresent(int recNo);

    // --- header
    virtual void writeHeader();

    // --- locks (answers, never errors)
    bool lockPage(int pageNo, bool wait);
    void unlockPage(int pageNo);
    // The lock bytes of `count` consecutive pages from `first` in one request.
    bool lockPageRange(int first, int count, bool wait);
    void unlockPageRange(int first, int count);
    bool lockAllPages(bool wait);
    void unlockAllPages();
    virtual bool lockRange(std::uint64_t offset, std::uint64_t length, bool wait);
    virtual bool unlockRange(std::uint64_t offset, std::uint64_t length);

    // --- read passes
    // A pass reads many records in a row (a row map, a count, a screenful, a dump). While one is
    // open, the records of a file without its window (shared and not locked as a whole) are read
    // in blocks of many records, taken in growing steps as the pass goes on; a block serves the
    // pass that read it and is forgotten when the outermost pass ends, so that the next move,
    // refresh or edit reads the file again. Any write of this object forgets it at once.
    // Passes nest.
    void beginReadPass();
    void endReadPass();
    bool inReadPass() const { return m_readPasses > 0; }

    // --- window and errors
    bool resyncSharedReadBuffer();
    void resyncSharedFlushBuffer();
    void doProgress(int position, int max, const std::string& message);
    virtual void resetError() { m_writeError = false; }
    virtual void flush() {}

protected:
    void loadHeader();
    void storeHeader();
    bool headerModified() const { return m_headerModified; }
    void markHeaderModified() { m_headerModified = true; }
    std::size_t readBytesAt(void* buffer, std::size_t count, std::int64_t offset);
    void writeBytesAt(const void* buffer, std::size_t count, std::int64_t offset);
    void flushWriteBuffer();
    void resetBuffer();
    // Forgets the block of the running read pass: the next record is read from the file.
    void forgetReadBlock() { m_passBytes = 0; }
    // The file length as last known, and a way to correct it (end-of-file byte).
    std::int64_t cachedSize() const { return m_cachedSize; }
    void setCachedSize(std::int64_t value);
    bool isReadOnlyMode() const { return m_mode == pfNone || m_mode == pfReadOnly; }
    bool isMemoryMode() const { return m_mode == pfMemoryCreate || m_mode == pfMemoryOpen; }

private:
    int readRecordInPass(int recNo, void* buffer);
    void fillBufferFor(int recNo);
    void refillBuffer();
    void growCachedSize(std::int64_t offset);
    void forgetWindowAfterFailedWrite();
    std::uint64_t pageLockOffset(int pageNo) const;
    // The bytes that lock count consecutive pages from first: their virtual lock bytes (which
    // run downwards, so the last page's byte comes first) or the records themselves.
    struct LockBytes {
        std::uint64_t offset;
        std::uint64_t length;
    };
    LockBytes pageLockBytes(int first, int count) const;

    Stream* m_stream = nullptr;
    std::unique_ptr<Stream> m_ownedStream;  // the file stream, or a memory stream we made
    int m_headerOffset = 0;
    int m_headerSize = 0;
    int m_recordSize = 0;
    int m_pageSize = 0;
    int m_recordCount = 0;
    int m_pagesPerRecord = 0;
    std::int64_t m_cachedSize = 0;
    int m_cachedRecordCount = 0;
    std::vector<char> m_header;
    bool m_active = false;
    bool m_needRecalc = false;
    bool m_headerModified = false;
    bool m_pageOffsetByHeader = true;
    PagedFileMode m_mode = pfReadOnly;
    PagedFileMode m_tempMode = pfNone;
    PagedFileMode m_userMode = pfReadOnly;
    bool m_autoCreate = false;
    bool m_needLocks = false;
    bool m_virtualLocks = true;
    bool m_fileLocked = false;
    std::string m_fileName;
    std::vector<char> m_window;
    bool m_bufferAhead = false;
    int m_bufferPage = -1;
    std::int64_t m_bufferOffset = -1;
    std::int64_t m_bufferSize = 0;
    std::int64_t m_bufferReadSize = 0;
    std::int64_t m_bufferMaxSize = 0;
    bool m_bufferModified = false;
    bool m_writeError = false;
    ProgressEvent m_onProgress;
    std::chrono::milliseconds m_lockWaitLimit{10000};
    std::set<int> m_heldPages;  // page locks this object holds
    // The running read pass: how deeply passes nest, its block (kept allocated between passes)
    // with the record it starts at and the bytes it holds, and the size of the next read.
    int m_readPasses = 0;
    std::vector<char> m_passBlock;
    int m_passFirst = 0;
    std::int64_t m_passBytes = 0;
    std::int64_t m_passReadSize = 0;
};

// Holds a read pass open for a block of code (see PagedFile::beginReadPass).
class ReadPass {
public:
    explicit ReadPass(PagedFile& file) : m_file(file) { m_file.beginReadPass(); }
    ~ReadPass() { m_file.endReadPass(); }
    ReadPass(const ReadPass&) = delete;
    ReadPass& operator=(const ReadPass&) = delete;

private:
    PagedFile& m_file;
};

// Holds one page lock for a block of code, released on every way out; held() tells whether the
// lock was granted (always, where the file needs no locks).
class PageLock {
public:
    PageLock(PagedFile& file, int pageNo, bool wait) : m_file(file), m_pageNo(pageNo), m_held(file.lockPage(pageNo, wait)) {}
    ~PageLock()
    {
        if (m_held) m_file.unlockPage(m_pageNo);
    }
    PageLock(const PageLock&) = delete;
    PageLock& operator=(const PageLock&) = delete;
    bool held() const { return m_held; }

private:
    PagedFile& m_file;
    int m_pageNo;
    bool m_held;
};

}  // namespace dbf
