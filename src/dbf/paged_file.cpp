// Paged file: modes, header buffer, record offsets and count, the 64 KB window, and locks.
#include "dbf/paged_file.h"

#include "dbf/dbf_error.h"
#include "dbf/dbf_messages.h"
#include "dbf/paged_file_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dbf {

namespace {

// Any failure of stat, not only a missing file, makes this report false.
bool fileExists(const std::string& name)
{
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0;
}

// One row of the mode table; openFile reads it to decide whether to create or truncate the file,
// whether to ask for exclusive sharing, and whether to open it writable.
struct ModeTraits {
    bool creates;
    bool shared;
    bool writable;
};

// The mode table: which modes create the file, share it, and may write it.
constexpr ModeTraits kModeTraits[] = {
    /* pfNone            */ {false, false, false},
    /* pfMemoryCreate    */ {true, false, true},
    /* pfMemoryOpen      */ {false, false, true},
    /* pfExclusiveCreate */ {true, false, true},
    /* pfExclusiveOpen   */ {false, false, true},
    /* pfReadWriteCreate */ {true, true, true},
    /* pfReadWriteOpen   */ {false, true, true},
    /* pfReadOnly        */ {false, true, false},
};

}  // namespace

PagedFile::PagedFile() = default;

// Unlocking comes before closing so a whole-file lock is released while the stream is still open;
// the qualified call runs this class's closeFile, and any failure from either step is swallowed
// here.
PagedFile::~PagedFile()
{
    try {
        if (m_fileLocked) unlockAllPages();
        PagedFile::closeFile();
    } catch (...) {
        // A destructor cannot report; the owner closes explicitly to see write failures.
    }
}

// --------------------------------------------------------------------------- properties

void PagedFile::setFileName(const std::string& value)
{
    // The name only changes while the file is closed; an open file keeps the name it was opened
    // under.
    if (!m_active) m_fileName = value;
}

// A stream given here is not owned: dropping the owned stream means closeFile will not reset this
// one. The call is ignored while the file is open.
void PagedFile::setStream(Stream* value)
{
    if (m_active) return;
    m_ownedStream.reset();
    m_stream = value;
}

void PagedFile::setHeaderOffset(int value)
{
    if (value == m_headerOffset) return;
    // A pending header edit is written at the old offset before the offset moves, so it is not
    // written to the new place.
    storeHeader();
    m_headerOffset = value;
}

void PagedFile::setHeaderSize(int value)
{
    if (value == m_headerSize) return;
    // The old header is stored first, then the buffer is resized (only for positive sizes) and
    // refilled from the file, so the new size never shows bytes left over from the old one.
    storeHeader();
    if (value > 0) m_header.assign(static_cast<std::size_t>(value), '\0');
    m_headerSize = value;
    // The header size moves the first data page when offsets follow the header, so the record
    // count must be worked out again.
    m_needRecalc = true;
    loadHeader();
}

void PagedFile::setRecordSize(int value)
{
    if (value == m_recordSize) return;
    // The window's slots are laid out by the old record size; pending writes must go out before
    // that size changes.
    if (m_bufferAhead) flushWriteBuffer();
    m_recordSize = value;
    // Setting the record size also sets the page size, so after this call one record is one page
    // and m_pagesPerRecord is 1 for any positive size.
    m_pageSize = value;
    m_needRecalc = true;
    m_pagesPerRecord = m_pageSize > 0 ? m_recordSize / m_pageSize : 0;
    // The window holds whole records of the old size; it must be cut for the new one.
    if (m_bufferAhead) resetBuffer();
}

void PagedFile::setPageSize(int value)
{
    if (value == m_pageSize) return;
    m_pageSize = value;
    m_needRecalc = true;
    // A page size smaller than the record size makes one record span several pages; integer
    // division gives the whole number of pages per record.
    m_pagesPerRecord = m_pageSize > 0 ? m_recordSize / m_pageSize : 0;
    // Window slots are placed by page size, so the window is emptied and rebuilt.
    resetBuffer();
}

void PagedFile::setPageOffsetByHeader(bool value)
{
    if (value == m_pageOffsetByHeader) return;
    m_pageOffsetByHeader = value;
    m_needRecalc = true;
}

void PagedFile::setBufferAhead(bool value)
{
    if (value == m_bufferAhead) return;
    // Pending window writes are flushed under the old setting; resetBuffer then sizes the window
    // for the new one (zero bytes when buffering is off).
    flushWriteBuffer();
    m_bufferAhead = value;
    resetBuffer();
}

void PagedFile::setCachedSize(std::int64_t value)
{
    m_cachedSize = value;
    m_needRecalc = true;
    // A cached read block may depend on the old size, so it is dropped.
    forgetReadBlock();
}

// --------------------------------------------------------------------------- open and close

bool PagedFile::fileCreated() const { return kModeTraits[m_mode].creates; }
// The mode table is indexed by mode, so its rows must stay in the order of the mode values.
bool PagedFile::isSharedAccess() const { return kModeTraits[m_mode].shared; }

void PagedFile::checkExclusiveAccess() const
{
    if (isSharedAccess()) throw DbfError(std::string(messages::kExclusiveRequired));
}

void PagedFile::disableForceCreate()
{
    // Create modes become open modes, so a later openFile no longer truncates the file.
    if (m_mode == pfExclusiveCreate) m_mode = pfExclusiveOpen;
    else if (m_mode == pfReadWriteCreate) m_mode = pfReadWriteOpen;
}

void PagedFile::openFile()
{
    if (m_active) return;
    // The requested mode is kept so closeFile and failed opens can put it back; the upgrades made
    // below only last while the file is open.
    m_userMode = m_mode;
    if (isMemoryMode()) {
        // A memory mode with no stream of its own gets a fresh memory stream and is treated as
        // created.
        if (m_stream == nullptr) {
            m_mode = pfMemoryCreate;
            m_ownedStream = std::make_unique<MemoryStream>();
            m_stream = m_ownedStream.get();
        }
    } else {
        if (!fileExists(m_fileName)) {
            if (m_autoCreate) {
                // With auto-create, a missing file turns open modes into create modes; a read-only
                // request becomes a read-write create, because creating the file means writing it.
                if (m_mode == pfExclusiveOpen) m_mode = pfExclusiveCreate;
                else if (m_mode == pfReadWriteOpen || m_mode == pfReadOnly)
                    m_mode = pfReadWriteCreate;
            }
            // Without auto-create, or in a mode with no create form, a missing file fails here
            // after the requested mode is restored.
            if (!fileCreated()) {
                m_mode = m_userMode;
                throw PagedFileError(messages::fileNotFound(m_fileName));
            }
        }
        using Access = PagedFileStream::Access;
        using Sharing = PagedFileStream::Sharing;
        const Access access = kModeTraits[m_mode].writable ? Access::readWrite : Access::readOnly;
        const Sharing sharing = (m_mode == pfExclusiveCreate || m_mode == pfExclusiveOpen)
                                    ? Sharing::exclusive
                                    : Sharing::denyNone;
        // If the stream cannot be opened, the mode is restored before the error goes on to the
        // caller.
        try {
            m_ownedStream =
                std::make_unique<PagedFileStream>(m_fileName, access, sharing, fileCreated());
        } catch (...) {
            m_mode = m_userMode;
            throw;
        }
        m_stream = m_ownedStream.get();
        // A created file is truncated, so an existing file opened in a create mode starts empty.
        if (fileCreated()) m_stream->setSize(0);
    }
    m_cachedSize = m_stream->size();
    m_needRecalc = true;
    // Locks are only taken in shared modes; exclusive and memory openers skip every lock call.
    m_needLocks = isSharedAccess();
    m_active = true;
    resetBuffer();
}

void PagedFile::closeFile()
{
    if (!m_active) return;
    // The file is closed whatever happens to the last writes; their failure is then reported.
    std::exception_ptr failure;
    try {
        storeHeader();
        flushWriteBuffer();
    } catch (...) {
        failure = std::current_exception();
    }
    // A memory stream survives closing, so its contents are there again at the next open.
    if (!isMemoryMode()) {
        m_ownedStream.reset();  // closing the file releases every lock it held
        m_stream = nullptr;
    }
    m_window.clear();
    m_window.shrink_to_fit();
    forgetReadBlock();
    m_bufferPage = -1;
    m_bufferOffset = -1;
    m_bufferModified = false;
    m_heldPages.clear();
    m_fileLocked = false;
    m_mode = m_userMode;
    m_active = false;
    m_cachedRecordCount = 0;
    if (failure) std::rethrow_exception(failure);
}

void PagedFile::deleteFile()
{
    // Only a closed file with a name is removed; the result of unlink is not checked.
    if (!m_active && !m_fileName.empty()) ::unlink(m_fileName.c_str());
}

void PagedFile::tryExclusive()
{
    // This does nothing while a temporary exclusive open is already in effect, or when the file is
    // not shared.
    if (m_tempMode != pfNone || !isSharedAccess()) return;
    // The shared mode to return to: read-only stays read-only and every other shared mode comes
    // back as read-write open.
    m_tempMode = m_mode == pfReadOnly ? pfReadOnly : pfReadWriteOpen;
    closeFile();
    m_mode = pfExclusiveOpen;
    try {
        openFile();
    } catch (const FileOpenError&) {
        // Another process has the file open: stay shared; the caller reads the outcome from
        // isSharedAccess().
        endExclusive();
    }
}

// Closes the file and reopens it in the mode saved by tryExclusive; this also runs after a failed
// exclusive open, when the file is already closed.
void PagedFile::endExclusive()
{
    if (m_tempMode == pfNone) return;
    closeFile();
    m_mode = m_tempMode;
    m_tempMode = pfNone;
    openFile();
}

// --------------------------------------------------------------------------- records

std::int64_t PagedFile::calcPageOffset(int pageNo) const
{
    // With header-based offsets, page 0 is the header itself and data pages start after it. For
    // example, with header offset 0, header size 100 and page size 50, page 1 starts at 100 and
    // page 3 at 200.
    if (!m_pageOffsetByHeader) return static_cast<std::int64_t>(pageNo) * m_pageSize;
    if (pageNo == 0) return 0;
    return static_cast<std::int64_t>(m_headerOffset) + m_headerSize +
           static_cast<std::int64_t>(pageNo - 1) * m_pageSize;
}

std::int64_t PagedFile::offsetAfterPage(int pageNo) const
{
    const std::int64_t pages = static_cast<std::int64_t>(pageNo) * m_pageSize;
    // Gives the byte just past a page. With the numbers above, page 3 ends at 100 + 3·50 = 250;
    // without header offsets it ends at (n+1)·pageSize.
    return m_pageOffsetByHeader ? static_cast<std::int64_t>(m_headerOffset) + m_headerSize + pages : pages + m_pageSize;
}

int PagedFile::recordCount()
{
    // Another process may have grown or shrunk a shared file, so its real length is compared with
    // the cached size on every call.
    if (isSharedAccess() && m_active && m_stream != nullptr) {
        const std::int64_t length = m_stream->size();
        if (length != m_cachedSize) {
            m_cachedSize = length;
            m_needRecalc = true;
        }
    }
    if (m_needRecalc) {
        std::int64_t count = 0;
        if (m_pageSize > 0 && m_active) {
            // Example: a cached size of 350 with a 100-byte header at offset 0 and 50-byte pages
            // gives 5 records; a partial page at the end is not counted.
            count = m_pageOffsetByHeader
                        ? (m_cachedSize - m_headerSize - m_headerOffset) / m_pageSize
                        : m_cachedSize / m_pageSize;
        }
        // A size smaller than the header would give a negative count, and a huge one would
        // overflow an int, so the count is clamped to the range 0 to INT_MAX.
        m_recordCount = static_cast<int>(std::clamp<std::int64_t>(count, 0, INT_MAX));
        m_needRecalc = false;
    }
    return m_recordCount;
}

void PagedFile::setRecordCount(int n)
{
    if (n == recordCount()) return;
    const std::int64_t records = static_cast<std::int64_t>(n) * m_pageSize;
    // The size follows from the count, and the stream is resized to it, which truncates or extends
    // the file.
    m_cachedSize = m_pageOffsetByHeader ? m_headerSize + m_headerOffset + records : records;
    m_recordCount = n;
    m_needRecalc = false;
    forgetReadBlock();
    if (m_stream != nullptr) m_stream->setSize(m_cachedSize);
}

bool PagedFile::isRecordPresent(int recNo)
{
    // In shared mode the count is read again only for a record past the last known one; otherwise
    // every call refreshes it. Record 0 counts as present.
    if (!isSharedAccess() || recNo > m_cachedRecordCount) m_cachedRecordCount = recordCount();
    return recNo >= 0 && recNo <= m_cachedRecordCount;
}

void PagedFile::growCachedSize(std::int64_t offset)
{
    // The cached size only ever grows here; it is raised to the offset and the count is marked
    // stale.
    if (offset > m_cachedSize) {
        m_cachedSize = offset;
        m_needRecalc = true;
    }
}

std::size_t PagedFile::readBytesAt(void* buffer, std::size_t count, std::int64_t offset)
{
    if (m_stream == nullptr) return 0;
    growCachedSize(offset);
    return m_stream->readAt(buffer, count, offset);
}

void PagedFile::writeBytesAt(const void* buffer, std::size_t count, std::int64_t offset)
{
    if (m_stream == nullptr) {
        m_writeError = true;
        return;
    }
    growCachedSize(offset);
    // Any cached read block may overlap the bytes being written, so it is dropped before the
    // write.
    forgetReadBlock();
    try {
        m_stream->writeAt(buffer, count, offset);
    } catch (const PagedFileError&) {
        m_writeError = true;
        // What reached the file is what counts from now on.
        m_cachedSize = m_stream->size();
        m_needRecalc = true;
        throw;
    }
}

int PagedFile::readRecord(int recNo, void* buffer)
{
    if (m_recordSize <= 0 || !m_active) return 0;
    // There are three read paths: pass reading (no window, a pass open, a disk file), a direct
    // read, or the window.
    if (!m_bufferAhead && m_readPasses > 0 && m_pageSize > 0 && !isMemoryMode()) return readRecordInPass(recNo, buffer);
    if (!m_bufferAhead) {
        return static_cast<int>(readBytesAt(buffer, static_cast<std::size_t>(m_recordSize),
                                            calcPageOffset(recNo)));
    }
    const auto slotEnd = [&] {
        // This is the byte end of the record within the window. For example, with the window
        // starting at page 10 and 50-byte pages and records, record 12 ends at 2·50 + 50 = 150 and
        // is copied from byte 100.
        return static_cast<std::int64_t>(recNo - m_bufferPage) * m_pageSize + m_recordSize;
    };
    if (!(m_bufferPage != -1 && recNo >= m_bufferPage && slotEnd() <= m_bufferSize)) {
        fillBufferFor(recNo);
        // Even after a refill, the record may lie past what the file really had, for example past
        // the end of the file; then nothing is copied and 0 is returned.
        if (recNo < m_bufferPage || slotEnd() > m_bufferReadSize) return 0;
    }
    std::memcpy(buffer, m_window.data() + slotEnd() - m_recordSize,
                static_cast<std::size_t>(m_recordSize));
    return m_recordSize;
}

namespace {

// A pass reads its first block small (a screenful needs a few dozen records) and doubles it at
// every block that follows on, up to a size that stays in the processor's cache.
constexpr std::int64_t kFirstPassRead = 16 * 1024;
constexpr std::int64_t kLargestPassRead = 256 * 1024;

}  // namespace

// Passes nest: pass reading only stops when endReadPass has been called as often as beginReadPass.
void PagedFile::beginReadPass() { ++m_readPasses; }

void PagedFile::endReadPass()
{
    if (m_readPasses == 0) return;
    if (--m_readPasses == 0) {
        m_passBytes = 0;
        m_passReadSize = 0;
    }
}

int PagedFile::readRecordInPass(int recNo, void* buffer)
{
    const std::int64_t offset = calcPageOffset(recNo);
    const std::int64_t passOffset = calcPageOffset(m_passFirst);
    // A hit needs the whole record inside the current block; a record cut short by the block's end
    // is read again.
    if (m_passBytes > 0 && recNo >= m_passFirst && offset - passOffset + m_recordSize <= m_passBytes) {
        std::memcpy(buffer, m_passBlock.data() + (offset - passOffset), static_cast<std::size_t>(m_recordSize));
        return m_recordSize;
    }
    // Going on from the block (forwards or backwards) reads a larger one; a jump starts small.
    const bool following = m_passBytes > 0 && recNo >= m_passFirst - static_cast<int>(m_passBytes / m_pageSize) &&
                           offset - passOffset <= m_passBytes;
    // Read sizes go 16 KB, 32 KB, 64 KB and so on while reads keep following, capped at 256 KB; a
    // jump starts again at 16 KB.
    m_passReadSize = following ? std::min(m_passReadSize * 2, kLargestPassRead) : kFirstPassRead;
    const std::int64_t records = std::max<std::int64_t>(1, m_passReadSize / m_pageSize);
    const int firstPage = m_pageOffsetByHeader ? 1 : 0;
    int first = recNo;
    // When reading backwards, the block starts so that the wanted record is its last one, but
    // never before the first data page.
    if (m_passBytes > 0 && recNo < m_passFirst)
        first = static_cast<int>(std::max<std::int64_t>(firstPage, static_cast<std::int64_t>(recNo) + 1 - records));
    // The block covers the pages from first up to the wanted record, then records more pages. With
    // 100-byte pages and a 16 KB read, that is 163 pages from the record onwards.
    const std::int64_t wanted = (static_cast<std::int64_t>(recNo) - first) * m_pageSize + records * m_pageSize;
    if (static_cast<std::int64_t>(m_passBlock.size()) < wanted) m_passBlock.resize(static_cast<std::size_t>(wanted));
    // The block is marked empty before the read, so a read that throws leaves no stale block to
    // match later.
    m_passBytes = 0;
    const std::int64_t got = static_cast<std::int64_t>(
        readBytesAt(m_passBlock.data(), static_cast<std::size_t>(wanted), calcPageOffset(first)));
    m_passFirst = first;
    m_passBytes = got;
    const std::int64_t at = offset - calcPageOffset(first);
    // Near the end of the file the read may fall short, so only the bytes actually read are
    // delivered, between 0 and one record.
    const std::int64_t delivered = std::clamp<std::int64_t>(got - at, 0, m_recordSize);
    std::memcpy(buffer, m_passBlock.data() + at, static_cast<std::size_t>(delivered));
    return static_cast<int>(delivered);
}

void PagedFile::fillBufferFor(int recNo)
{
    // The window is about to be overwritten, so its pending writes go out first.
    flushWriteBuffer();
    std::int64_t readSize = m_recordSize;
    // A full window is read only for the first fill or for a record next to the current window
    // (one before it up to one past its end); a jump reads just the one record.
    if (m_bufferPage == -1 ||
        (recNo >= m_bufferPage - 1 && recNo <= m_bufferPage + m_bufferSize / m_pageSize))
        readSize = m_bufferMaxSize;
    const int firstPage = m_pageOffsetByHeader ? 1 : 0;
    // Moving backwards puts the window so that it ends at the wanted record. For example, with a
    // 13-page window and the window at page 6, record 5 gives page 5 + 1 − 13 = −7; this is moved
    // up to page 1, and the read shrinks by 8 pages to cover pages 1 to 5.
    if (m_bufferPage != -1 && recNo < m_bufferPage) {
        std::int64_t page = static_cast<std::int64_t>(recNo) + 1 - readSize / m_pageSize;
        if (page < firstPage) {
            readSize -= (firstPage - page) * m_pageSize;
            page = firstPage;
        }
        m_bufferPage = static_cast<int>(page);
    } else {
        m_bufferPage = recNo;
    }
    m_bufferOffset = calcPageOffset(m_bufferPage);
    // The read is cut at the cached end of the file; a window starting past the end reads nothing.
    if (m_bufferOffset + readSize > m_cachedSize)
        readSize = std::max<std::int64_t>(0, m_cachedSize - m_bufferOffset);
    m_bufferSize = readSize;
    refillBuffer();
}

void PagedFile::refillBuffer()
{
    const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(m_bufferSize, 0));
    m_bufferReadSize =
        wanted > 0 ? static_cast<std::int64_t>(readBytesAt(m_window.data(), wanted, m_bufferOffset))
                   : 0;
    // Bytes the file did not have (another program shortened it) must never be served stale.
    if (m_bufferReadSize < m_bufferSize) {
        std::memset(m_window.data() + m_bufferReadSize, 0,
                    static_cast<std::size_t>(m_bufferSize - m_bufferReadSize));
        // The window size shrinks to the bytes actually read, so later lookups treat the rest as
        // not held.
        m_bufferSize = m_bufferReadSize;
    }
}

void PagedFile::writeRecord(int recNo, const void* buffer)
{
    if (m_recordSize <= 0 || m_stream == nullptr) return;
    if (!m_bufferAhead) {
        writeBytesAt(buffer, static_cast<std::size_t>(m_recordSize), calcPageOffset(recNo));
        // After the write, the cached size and count move forward one record at a time until they
        // reach the stream position.
        while (m_cachedSize < m_stream->position()) {
            m_cachedSize += m_recordSize;
            m_recordCount += m_pagesPerRecord;
        }
        return;
    }
    const auto slotEnd = [&] {
        // This is the byte end of the record's slot within the window, counted in pages from the
        // window's first page.
        return (static_cast<std::int64_t>(recNo) - m_bufferPage + m_pagesPerRecord) * m_pageSize;
    };
    // The window is refilled when the record lies before it, would not fit in it, or would leave a
    // gap of more than one record after its current content.
    if (m_bufferPage == -1 || recNo < m_bufferPage || slotEnd() > m_bufferMaxSize ||
        slotEnd() > m_bufferSize + m_recordSize) {
        fillBufferFor(recNo);
        // After a refill, the window's content is made to end exactly at the written record.
        m_bufferSize = slotEnd();
    } else if (m_bufferSize < slotEnd()) {
        m_bufferSize = slotEnd();
    }
    const std::int64_t end = slotEnd();
    std::memcpy(m_window.data() + end - m_recordSize, buffer,
                static_cast<std::size_t>(m_recordSize));
    m_bufferModified = true;
    // Writing past the cached end grows the cached size and count, as in the unbuffered path.
    while (m_cachedSize < m_bufferOffset + end) {
        m_cachedSize += m_recordSize;
        m_recordCount += m_pagesPerRecord;
    }
    // In shared mode each buffered write goes straight to the file, so other openers see it.
    resyncSharedFlushBuffer();
}

int PagedFile::readRecords(int recNo, int count, void* buffer)
{
    if (m_recordSize <= 0 || !m_active || count <= 0) return 0;
    // The bulk read goes to the file directly, so pending window writes must reach the file first.
    flushWriteBuffer();
    const std::size_t wanted = static_cast<std::size_t>(count) * static_cast<std::size_t>(m_recordSize);
    const std::size_t got = readBytesAt(buffer, wanted, calcPageOffset(recNo));
    // Only whole records are counted; a partial record at the end of the file is dropped from the
    // result.
    return static_cast<int>(got / static_cast<std::size_t>(m_recordSize));
}

void PagedFile::writeRecords(int recNo, int count, const void* buffer)
{
    if (m_recordSize <= 0 || m_stream == nullptr || count <= 0) return;
    if (m_bufferAhead) {
        // The window may hold some of these records; it must not write them back later.
        flushWriteBuffer();
        resetBuffer();
    }
    const std::int64_t offset = calcPageOffset(recNo);
    const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(m_recordSize);
    writeBytesAt(buffer, bytes, offset);
    // The cached size is raised to the end of the bulk write.
    growCachedSize(offset + static_cast<std::int64_t>(bytes));
}

void PagedFile::flushWriteBuffer()
{
    if (!m_bufferAhead || !m_bufferModified) return;
    try {
        // The write covers the whole window, from its first page up to its current size.
        writeBytesAt(m_window.data(), static_cast<std::size_t>(m_bufferSize), m_bufferOffset);
    } catch (...) {
        forgetWindowAfterFailedWrite();
        throw;
    }
    m_bufferModified = false;
}

void PagedFile::forgetWindowAfterFailedWrite()
{
    // The records of the window did not all reach the file; what did is read from now on, and
    // the count follows the file, so nothing claims records that are not there. A part of a
    // record the write left at the end is cut off (shrinking needs no space).
    const std::int64_t windowOffset = m_bufferOffset;
    m_bufferModified = false;
    m_bufferPage = -1;
    m_bufferOffset = -1;
    m_bufferSize = 0;
    m_needRecalc = true;
    forgetReadBlock();
    if (m_stream == nullptr) return;
    try {
        m_cachedSize = m_stream->size();
        // The cut only applies with header-based pages, after a buffered write has placed a
        // window.
        if (m_pageSize > 0 && m_pageOffsetByHeader && windowOffset >= 0) {
            const std::int64_t first = static_cast<std::int64_t>(m_headerOffset) + m_headerSize;
            const std::int64_t whole =
                m_cachedSize > first ? first + (m_cachedSize - first) / m_pageSize * m_pageSize : m_cachedSize;
            // The file is cut back to the end of its last whole record, but never below the
            // window's start. For example, with data from byte 100, 50-byte pages, a size of 237
            // and the window at 150, the file is cut to 200.
            const std::int64_t cut = std::max(windowOffset, whole);
            if (cut < m_cachedSize) {
                m_stream->setSize(cut);
                m_cachedSize = cut;
            }
        }
    } catch (const PagedFileError&) {
        // The write failure is the one reported.
    }
}

void PagedFile::resetBuffer()
{
    if (m_bufferAhead) {
        // The window is the largest multiple of the record size that fits in kWindowSize, but
        // always at least one record, even for records bigger than kWindowSize.
        m_bufferMaxSize = m_recordSize > 0 ? kWindowSize - kWindowSize % m_recordSize : kWindowSize;
        m_bufferMaxSize = std::max<std::int64_t>(m_bufferMaxSize, m_recordSize);
    } else {
        m_bufferMaxSize = 0;
    }
    m_window.assign(static_cast<std::size_t>(m_bufferMaxSize), '\0');
    m_bufferPage = -1;
    m_bufferOffset = -1;
    m_bufferSize = 0;
    m_bufferReadSize = 0;
    m_bufferModified = false;
}

bool PagedFile::resyncSharedReadBuffer()
{
    // Under a whole-file lock no other opener can change the file, so the window stays valid; only
    // a shared, unlocked window is read again.
    if (!isSharedAccess() || m_fileLocked) return false;
    if (!m_bufferAhead || m_bufferPage == -1) return false;
    refillBuffer();
    return true;
}

void PagedFile::resyncSharedFlushBuffer()
{
    if (isSharedAccess()) flushWriteBuffer();
}

// --------------------------------------------------------------------------- header

void PagedFile::loadHeader()
{
    // A pending header edit is written before the buffer is refilled, so it is not lost.
    storeHeader();
    if (m_headerSize <= 0) return;
    std::size_t got = 0;
    if (m_active && m_stream != nullptr) {
        const std::int64_t length = m_stream->size();
        if (length >= m_headerOffset) {
            const auto wanted = static_cast<std::size_t>(
                std::min<std::int64_t>(m_headerSize, length - m_headerOffset));
            got = readBytesAt(m_header.data(), wanted, m_headerOffset);
        }
    }
    // The bytes the file lacks are zeroed, so a new or short file gives a zeroed header instead of
    // stale bytes.
    std::memset(m_header.data() + got, 0, static_cast<std::size_t>(m_headerSize) - got);
}

void PagedFile::storeHeader()
{
    if (!m_headerModified || m_headerSize <= 0 || m_stream == nullptr || !m_active) return;
    if (isReadOnlyMode()) {
        m_headerModified = false;  // a read-only opener changes its header only in memory
        return;
    }
    writeBytesAt(m_header.data(), static_cast<std::size_t>(m_headerSize), m_headerOffset);
    // Writing a header to a file shorter than it grows the file, so the cached size follows.
    if (m_stream->position() > m_cachedSize) {
        m_cachedSize = m_stream->position();
        m_needRecalc = true;
    }
    m_headerModified = false;
}

void PagedFile::writeHeader()
{
    m_headerModified = true;
    // An exclusive opener keeps the edit in memory until storeHeader runs, at close or when the
    // header is resized; a shared opener writes it at once.
    if (isSharedAccess()) storeHeader();
}

// --------------------------------------------------------------------------- locks

bool PagedFile::lockRange(std::uint64_t offset, std::uint64_t length, bool wait)
{
    if (m_stream == nullptr) return false;
    const auto deadline = std::chrono::steady_clock::now() + m_lockWaitLimit;
    for (;;) {
        // Only a granted answer succeeds. A failed answer ends at once; any other answer is
        // retried every 10 ms until m_lockWaitLimit has passed, when wait is set.
        const LockAnswer answer = m_stream->tryLock(offset, length);
        if (answer == LockAnswer::granted) return true;
        if (answer == LockAnswer::failed || !wait) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool PagedFile::unlockRange(std::uint64_t offset, std::uint64_t length)
{
    if (m_stream == nullptr) return true;
    return m_stream->unlock(offset, length);
}

std::uint64_t PagedFile::pageLockOffset(int pageNo) const
{
    // Virtual lock bytes count down from kLockOffsetBase as the page number rises, wrapping in 32
    // bits; page −1 sits just above the base.
    return static_cast<std::uint32_t>(kLockOffsetBase - static_cast<std::uint32_t>(pageNo));
}

PagedFile::LockBytes PagedFile::pageLockBytes(int first, int count) const
{
    // Offsets fall as page numbers rise, so a virtual range starts at its last page. For example,
    // first 5 and count 3 give base − 7 with length 3, which covers base − 7 to base − 5.
    if (m_virtualLocks) return {pageLockOffset(first + count - 1), static_cast<std::uint64_t>(count)};
    return {static_cast<std::uint64_t>(calcPageOffset(first)),
            static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(std::max(m_recordSize, 1))};
}

bool PagedFile::lockPage(int pageNo, bool wait)
{
    if (!m_needLocks) return true;
    // The whole-file lock already covers pages 0 and -1; taking them again and letting them go
    // would release part of it, since locks of one opener merge on POSIX.
    if (m_virtualLocks && m_fileLocked && (pageNo == 0 || pageNo == -1)) return true;
    // Held pages are kept in a set, so locking a held page again succeeds without a new lock; a
    // single unlock then releases it.
    if (m_heldPages.count(pageNo) != 0) return true;
    const LockBytes bytes = pageLockBytes(pageNo, 1);
    const bool locked = lockRange(bytes.offset, bytes.length, wait);
    if (locked) m_heldPages.insert(pageNo);
    return locked;
}

void PagedFile::unlockPage(int pageNo)
{
    if (!m_needLocks) return;
    if (m_heldPages.erase(pageNo) == 0) return;
    if (m_virtualLocks && m_fileLocked && (pageNo == 0 || pageNo == -1)) return;
    const LockBytes bytes = pageLockBytes(pageNo, 1);
    unlockRange(bytes.offset, bytes.length);
}

bool PagedFile::lockPageRange(int first, int count, bool wait)
{
    if (!m_needLocks || count <= 0) return true;
    if (count == 1) return lockPage(first, wait);
    // Ranges of more than one page are not recorded in m_heldPages, so they must be released with
    // unlockPageRange using the same first and count.
    const LockBytes bytes = pageLockBytes(first, count);
    return lockRange(bytes.offset, bytes.length, wait);
}

void PagedFile::unlockPageRange(int first, int count)
{
    if (!m_needLocks || count <= 0) return;
    if (count == 1) {
        unlockPage(first);
        return;
    }
    const LockBytes bytes = pageLockBytes(first, count);
    unlockRange(bytes.offset, bytes.length);
}

bool PagedFile::lockAllPages(bool wait)
{
    if (!m_needLocks || m_fileLocked) return true;
    if (m_virtualLocks) {
        // When the whole-file range cannot be taken, m_fileLocked is set to false and false is
        // returned.
        if (!lockRange(kLockOffsetBase, kWholeFileLockLength, wait)) return m_fileLocked = false;
        // A record lock of our own would merge with the probe and be lost when the probe is
        // released; it also means the file is not free, as another holder's would.
        const bool ownRecordLocks = !m_heldPages.empty() && *m_heldPages.rbegin() >= 1;
        // Taking and releasing the probe range shows that nobody holds record locks; if the probe
        // fails, the whole-file range is given back.
        if (!ownRecordLocks && lockRange(kRecordLockProbeOffset, kRecordLockProbeLength, wait)) {
            unlockRange(kRecordLockProbeOffset, kRecordLockProbeLength);
            m_fileLocked = true;
        } else {
            unlockRange(kLockOffsetBase, kWholeFileLockLength);
            m_fileLocked = false;
        }
    } else {
        m_fileLocked = lockRange(0, kUnvirtualWholeFileLength, wait);
    }
    return m_fileLocked;
}

void PagedFile::unlockAllPages()
{
    if (!m_needLocks || !m_fileLocked) return;
    const bool released = m_virtualLocks ? unlockRange(kLockOffsetBase, kWholeFileLockLength)
                                         : unlockRange(0, kUnvirtualWholeFileLength);
    // Pages 0 and −1 lie inside the whole-file range, so releasing it releases them too, and they
    // are dropped from the held set.
    if (m_virtualLocks) {
        m_heldPages.erase(0);
        m_heldPages.erase(-1);
    }
    // A failed release leaves the file marked as locked.
    m_fileLocked = !released;
}

// --------------------------------------------------------------------------- progress

void PagedFile::doProgress(int position, int max, const std::string& message)
{
    bool aborted = false;
    // The callback may set aborted; SilentAbort then ends the running operation.
    if (m_onProgress) m_onProgress(*this, position, max, aborted, message);
    if (aborted) throw SilentAbort();
}

}  // namespace dbf
