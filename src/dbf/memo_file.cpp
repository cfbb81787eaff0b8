// Memo file: opening (block size, the header of a new file), reading a memo by its first block,
// and writing one in place or at the next free block.
#include "dbf/memo_file.h"

#include "dbf/dbf_error.h"
#include "dbf/dbf_messages.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace dbf {

namespace {

constexpr char kTerminator = 0x1A;
constexpr int kTerminatorCount = 2;
// The header bytes any format interprets lie below this offset; a block size smaller than this
// keeps the whole header area in the header buffer.
constexpr int kSmallestHeaderBuffer = 24;
constexpr int kLargestBlockSize = 65535;
constexpr std::size_t kScanChunk = 65536;

// Releases the header block's lock on every way out of a memo write.
class HeaderBlockLock {
public:
    explicit HeaderBlockLock(PagedFile& file) : m_file(file)
    {
        if (!m_file.lockPage(0, true)) throw DbfError(std::string(messages::kMemoFileLocked));
    }
    ~HeaderBlockLock() { m_file.unlockPage(0); }
    HeaderBlockLock(const HeaderBlockLock&) = delete;
    HeaderBlockLock& operator=(const HeaderBlockLock&) = delete;

private:
    PagedFile& m_file;
};

}  // namespace

bool MemoFile::hasBlockHeader() const { return m_dbfVersion >= xBaseIV; }

int MemoFile::firstDataBlock() const
{
    const int size = recordSize();
    if (size <= 0 || size >= kHeaderAreaSize) return 1;
    return (kHeaderAreaSize + size - 1) / size;
}

void MemoFile::open()
{
    if (m_opened) return;
    setPageOffsetByHeader(false);
    openFile();
    if (fileCreated() && stream() != nullptr) stream()->setSize(0);
    if (headerSize() == kHeaderAreaSize) loadHeader();
    else setHeaderSize(kHeaderAreaSize);
    if (!hasBlockHeader()) header()[16] = 3;
    setVirtualLocks(false);

    if (fileCreated()) {
        // Level 3 knows only 512-byte blocks; a size the header cannot hold gets the usual one.
        int size = m_memoRecordSize;
        if (!hasBlockHeader() || size <= 0 || size > kLargestBlockSize) size = kHeaderAreaSize;
        storeFirstFreeBlock(static_cast<std::uint32_t>(
            size >= kHeaderAreaSize ? 1 : (kHeaderAreaSize + size - 1) / size));
        storeBlockLength(size);
        writeHeader();
    }

    const int blockSize = repairBlockLength(blockLengthFromHeader());
    setRecordSize(blockSize);
    setHeaderSize(blockSize >= kSmallestHeaderBuffer ? blockSize : kHeaderAreaSize);
    m_buffer.assign(static_cast<std::size_t>(std::max(blockSize, kBlockHeaderSize)) + 2, '\0');
    m_opened = true;
}

void MemoFile::close()
{
    m_opened = false;
    closeFile();
}

void MemoFile::tryExclusive()
{
    PagedFile::tryExclusive();
    // The file was opened again: what other openers wrote meanwhile counts.
    if (active() && headerSize() > 0) loadHeader();
}

void MemoFile::endExclusive()
{
    PagedFile::endExclusive();
    if (active() && headerSize() > 0) loadHeader();
}

// --------------------------------------------------------------------------- reading

void MemoFile::readMemo(int blockNo, std::string& dest)
{
    dest.clear();
    const int blockSize = recordSize();
    if (blockNo <= 0 || blockSize <= 0 || !active() || stream() == nullptr) return;
    const std::int64_t fileLength = stream()->size();
    const std::int64_t start = static_cast<std::int64_t>(blockNo) * blockSize;
    if (start >= fileLength) return;

    std::fill(m_buffer.begin(), m_buffer.end(), '\0');
    readBytesAt(m_buffer.data(), m_buffer.size() - 2, start);
    const std::int64_t length = lengthFromBlockHeader();
    if (length < 0) {
        readTerminatedText(start, fileLength, dest);
        return;
    }
    // A length that runs past the end of the file (a damaged or cut file) gives what is there.
    const std::int64_t textStart = start + kBlockHeaderSize;
    const std::int64_t present = std::max<std::int64_t>(0, fileLength - textStart);
    const auto take = static_cast<std::size_t>(std::min(length, present));
    if (take == 0) return;
    dest.resize(take);
    dest.resize(readBytesAt(dest.data(), take, textStart));
}

// A memo without a length ends at a 0x1A followed by another 0x1A or by a zero byte (the padding
// of a short last block), or at a 0x1A that is the file's last byte; without either it runs to
// the end of the file. A lone 0x1A inside the text does not end it.
void MemoFile::readTerminatedText(std::int64_t start, std::int64_t fileLength, std::string& dest)
{
    std::size_t scanned = 0;  // no terminator starts before this
    std::int64_t offset = start;
    while (offset < fileLength) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(kScanChunk), fileLength - offset));
        const std::size_t old = dest.size();
        dest.resize(old + want);
        const std::size_t got = readBytesAt(dest.data() + old, want, offset);
        dest.resize(old + got);
        if (got == 0) break;
        offset += static_cast<std::int64_t>(got);
        std::size_t i = scanned;
        for (; i + 1 < dest.size(); ++i) {
            if (dest[i] == kTerminator && (dest[i + 1] == kTerminator || dest[i + 1] == '\0')) {
                dest.resize(i);
                return;
            }
        }
        scanned = i;  // the last byte read waits for its follower
    }
    if (!dest.empty() && dest.back() == kTerminator) dest.pop_back();
}

// --------------------------------------------------------------------------- writing

void MemoFile::writeMemo(int& blockNo, int readSize, std::string_view src)
{
    if (src.empty()) {
        blockNo = 0;
        return;
    }
    const int blockSize = recordSize();
    if (!active() || blockSize <= 0) throw DbfError("The memo file \"" + fileName() + "\" is not open.");
    const bool withHeader = hasBlockHeader();
    const int headerBytes = withHeader ? kBlockHeaderSize : 0;
    const int terminators = withHeader ? 0 : kTerminatorCount;
    if (src.size() > static_cast<std::size_t>(INT_MAX) - kBlockHeaderSize - kTerminatorCount - blockSize)
        throw DbfError(std::string(messages::kMemoTooLarge));

    const std::int64_t total = static_cast<std::int64_t>(src.size()) + headerBytes + terminators;
    const std::int64_t needed = (total + blockSize - 1) / blockSize;
    const std::int64_t available = readSize > 0 ? (static_cast<std::int64_t>(readSize) + blockSize - 1) / blockSize : 0;

    // The whole run of blocks: block header, text, terminators, blanks to the end of the last.
    std::string run(static_cast<std::size_t>(needed * blockSize), ' ');
    if (withHeader) fillBlockHeader(run.data(), static_cast<std::uint32_t>(src.size()));
    std::memcpy(run.data() + headerBytes, src.data(), src.size());
    for (int i = 0; i < terminators; ++i) run[static_cast<std::size_t>(headerBytes) + src.size() + i] = kTerminator;

    // In place when the memo's blocks hold the new text; a block number inside the header area
    // (a damaged record) never gets written over.
    if (blockNo >= firstDataBlock() && available >= needed) {
        writeBytesAt(run.data(), run.size(), static_cast<std::int64_t>(blockNo) * blockSize);
        return;
    }

    HeaderBlockLock lock(*this);
    // Another opener may have taken blocks since the header was read.
    if (isSharedAccess()) loadHeader();
    const std::uint32_t first = takeNewBlocks(static_cast<std::uint32_t>(needed));
    writeBytesAt(run.data(), run.size(), static_cast<std::int64_t>(first) * blockSize);
    // The pointer moves only once the text is in the file, and at once: a crash must not leave
    // it behind blocks that records already point at.
    storeFirstFreeBlock(first + static_cast<std::uint32_t>(needed));
    writeHeader();
    storeHeader();
    blockNo = static_cast<int>(first);
}

void MemoFile::removeAllMemos()
{
    if (!active() || recordSize() <= 0) return;
    HeaderBlockLock lock(*this);
    if (isSharedAccess()) loadHeader();
    stream()->setSize(static_cast<std::int64_t>(firstDataBlock()) * recordSize());
    storeFirstFreeBlock(static_cast<std::uint32_t>(firstDataBlock()));
    writeHeader();
    storeHeader();
}

// The first of `needed` free blocks: the end of the file. In a sound file the next-free pointer
// says the same, but it cannot be trusted further: one into the header area (0 in a damaged
// file) or onto a memo the file holds would write over it, one past the end would make a huge
// file.
std::uint32_t MemoFile::takeNewBlocks(std::uint32_t needed)
{
    const int blockSize = recordSize();
    const std::int64_t endBlock = (stream()->size() + blockSize - 1) / blockSize;
    const std::int64_t first = std::max<std::int64_t>(endBlock, firstDataBlock());
    if (first + needed > INT_MAX) throw DbfError(std::string(messages::kMemoTooLarge));
    return static_cast<std::uint32_t>(first);
}

}  // namespace dbf
