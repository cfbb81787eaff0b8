// The two memo file layouts (dBase ".dbt", FoxPro ".fpt"), and which one a table gets.
#include "dbf/byte_order.h"
#include "dbf/dbf_file.h"
#include "dbf/memo_file.h"

#include <algorithm>
#include <cstring>

namespace dbf {

namespace {

// Header offsets (block 0).
constexpr int kNextFreeAt = 0;
constexpr int kFoxProBlockSizeAt = 6;
constexpr int kDbaseBlockSizeAt = 20;
// Block header offsets.
constexpr int kBlockLengthAt = 4;
constexpr unsigned char kDbaseBlockSignature[] = {0xFF, 0xFF, 0x08, 0x00};
constexpr std::uint32_t kFoxProTextType = 1;
constexpr int kDefaultBlockSize = 512;

}  // namespace

// --------------------------------------------------------------------------- dBase

int DbaseMemoFile::blockLengthFromHeader() const
{
    if (!hasBlockHeader()) return kDefaultBlockSize;
    return headerSize() >= kDbaseBlockSizeAt + 2 ? bytes::readLE16(header() + kDbaseBlockSizeAt) : 0;
}

std::int64_t DbaseMemoFile::lengthFromBlockHeader() const
{
    if (std::memcmp(m_buffer.data(), kDbaseBlockSignature, sizeof kDbaseBlockSignature) != 0) return -1;
    const std::int64_t stored = bytes::readLE32(m_buffer.data() + kBlockLengthAt);
    return std::max<std::int64_t>(stored - kBlockHeaderSize, 0);
}

void DbaseMemoFile::storeFirstFreeBlock(std::uint32_t block)
{
    if (headerSize() >= 4) bytes::writeLE32(header() + kNextFreeAt, block);
}

void DbaseMemoFile::storeBlockLength(int length)
{
    if (headerSize() >= kDbaseBlockSizeAt + 2)
        bytes::writeLE16(header() + kDbaseBlockSizeAt, static_cast<std::uint16_t>(length));
}

void DbaseMemoFile::fillBlockHeader(char* block, std::uint32_t length) const
{
    std::memcpy(block, kDbaseBlockSignature, sizeof kDbaseBlockSignature);
    bytes::writeLE32(block + kBlockLengthAt, length + kBlockHeaderSize);
}

int DbaseMemoFile::repairBlockLength(int length)
{
    if (length > 0) return length;
    // A header without a block size (as a level-3 program leaves it when the table is later
    // taken up to level 4) means the classic 512-byte blocks. The header is mended in memory and
    // written only with the next new memo.
    storeBlockLength(kDefaultBlockSize);
    return kDefaultBlockSize;
}

// --------------------------------------------------------------------------- FoxPro

int FoxProMemoFile::blockLengthFromHeader() const
{
    return headerSize() >= kFoxProBlockSizeAt + 2 ? bytes::readBE16(header() + kFoxProBlockSizeAt) : 0;
}

std::int64_t FoxProMemoFile::lengthFromBlockHeader() const
{
    return bytes::readBE32(m_buffer.data() + kBlockLengthAt);
}

void FoxProMemoFile::storeFirstFreeBlock(std::uint32_t block)
{
    if (headerSize() >= 4) bytes::writeBE32(header() + kNextFreeAt, block);
}

void FoxProMemoFile::storeBlockLength(int length)
{
    if (headerSize() >= kFoxProBlockSizeAt + 2)
        bytes::writeBE16(header() + kFoxProBlockSizeAt, static_cast<std::uint16_t>(length));
}

void FoxProMemoFile::fillBlockHeader(char* block, std::uint32_t length) const
{
    bytes::writeBE32(block, kFoxProTextType);
    bytes::writeBE32(block + kBlockLengthAt, length);
}

int FoxProMemoFile::repairBlockLength(int length)
{
    if (length > 0) return length;
    storeBlockLength(kDefaultBlockSize);
    writeHeader();
    return kDefaultBlockSize;
}

// --------------------------------------------------------------------------- choice

std::unique_ptr<MemoFile> createMemoFile(DbfFile& table, const std::string& fileName,
                                         bool fileExists)
{
    (void)fileName;
    if (!fileExists) return std::make_unique<NullMemoFile>(&table);
    if (table.dbfVersion() == xFoxPro) return std::make_unique<FoxProMemoFile>(&table);
    return std::make_unique<DbaseMemoFile>(&table);
}

}  // namespace dbf
