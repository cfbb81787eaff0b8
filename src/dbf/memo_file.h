// Memo files: the data of blob fields ("M", "G", and "B" below FoxPro) lives in a file beside the
// table (".dbt", FoxPro ".fpt"); the record keeps a block number. The file is cut into blocks of
// one size counted from the start of the file, block 0 holding the header:
//
//   offset  width  dBase (".dbt")                         FoxPro (".fpt")
//   0       4      next free block, little-endian         next free block, big-endian
//   6       2      -                                      block size, big-endian
//   16      1      level 3: 3 (set when opened)           -
//   20      2      block size, little-endian              -
//                  (level 3 always uses 512)
//
// A memo starts at the beginning of a block and runs over consecutive blocks:
//   level 3          the text, then two bytes 0x1A; no length
//   levels 4, 5, 7   FF FF 08 00, the text's length + 8 (little-endian 32 bits), the text
//   FoxPro           00 00 00 01 (type: text), the text's length (big-endian 32 bits), the text
// and the rest of its last block is blanks. New memos go to the next free block, which then
// moves past them; a rewritten memo keeps its blocks when it still fits in them.
//
// NullMemoFile stands in when the memo file is missing: every memo reads empty, writes are
// dropped.
#pragma once

#include "dbf/field_type.h"
#include "dbf/paged_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

class DbfFile;

class MemoFile : public PagedFile {
public:
    explicit MemoFile(DbfFile* dbfFile) : m_dbfFile(dbfFile) {}

    DbfFile* dbfFile() const { return m_dbfFile; }
    XBaseVersion dbfVersion() const { return m_dbfVersion; }
    void setDbfVersion(XBaseVersion value) { m_dbfVersion = value; }
    // Block size for a file created now; 0 takes it from the header (512 for a new file).
    int memoRecordSize() const { return m_memoRecordSize; }
    void setMemoRecordSize(int value) { m_memoRecordSize = value; }
    bool opened() const { return m_opened; }

    // Opens the memo file (creating it when the mode creates files) and reads its block size.
    virtual void open();
    virtual void close();
    // Replaces dest by the memo that starts at block blockNo (empty for block 0 or less, and for
    // a block past the end of the file).
    virtual void readMemo(int blockNo, std::string& dest);
    // Stores src and answers its first block in blockNo (0 for an empty src); readSize is the
    // length of the memo now stored at blockNo (0 for a new memo). A memo that needs more blocks
    // than it has moves to the next free block. Raises DbfError "Memo file locked." when another
    // opener keeps the header block locked past the lock wait limit.
    virtual void writeMemo(int& blockNo, int readSize, std::string_view src);
    // Drops every memo: the file is cut after its header area and the next free block is the
    // first one after it (the table was emptied). Raises DbfError "Memo file locked." like
    // writeMemo.
    virtual void removeAllMemos();
    // The stand-in for a missing memo file.
    virtual bool isNull() const { return false; }

    // The format's view of its header and blocks.
    virtual int blockLengthFromHeader() const = 0;
    // The text length the block header in the block buffer gives; -1 when the block has none.
    virtual std::int64_t lengthFromBlockHeader() const = 0;
    virtual void storeFirstFreeBlock(std::uint32_t block) = 0;
    virtual void storeBlockLength(int length) = 0;

    void tryExclusive() override;
    void endExclusive() override;
    // Writes a header changed in memory.
    void flush() override { storeHeader(); }

    // The first block a memo may take: blocks before it hold the 512-byte header area.
    int firstDataBlock() const;

    static constexpr int kHeaderAreaSize = 512;
    static constexpr int kBlockHeaderSize = 8;

protected:
    // Writes the format's 8-byte block header for a text of `length` bytes.
    virtual void fillBlockHeader(char* block, std::uint32_t length) const = 0;
    // A block size the header gives that cannot be used, mended; the answer is the size to use.
    virtual int repairBlockLength(int length) = 0;
    // Whether memos of this file carry a block header (else they end with two 0x1A bytes).
    bool hasBlockHeader() const;

    DbfFile* m_dbfFile;
    XBaseVersion m_dbfVersion = xBaseIII;
    int m_memoRecordSize = 0;
    bool m_opened = false;
    // The start of the block being looked at: one block, at least a block header, and two zero
    // bytes.
    std::vector<char> m_buffer;

private:
    void readTerminatedText(std::int64_t start, std::int64_t fileLength, std::string& dest);
    std::uint32_t takeNewBlocks(std::uint32_t needed);
};

class DbaseMemoFile : public MemoFile {
public:
    using MemoFile::MemoFile;
    int blockLengthFromHeader() const override;
    std::int64_t lengthFromBlockHeader() const override;
    void storeFirstFreeBlock(std::uint32_t block) override;
    void storeBlockLength(int length) override;

protected:
    void fillBlockHeader(char* block, std::uint32_t length) const override;
    int repairBlockLength(int length) override;
};

class FoxProMemoFile : public MemoFile {
public:
    using MemoFile::MemoFile;
    int blockLengthFromHeader() const override;
    std::int64_t lengthFromBlockHeader() const override;
    void storeFirstFreeBlock(std::uint32_t block) override;
    void storeBlockLength(int length) override;

protected:
    void fillBlockHeader(char* block, std::uint32_t length) const override;
    int repairBlockLength(int length) override;
};

class NullMemoFile : public MemoFile {
public:
    using MemoFile::MemoFile;
    void open() override {}
    void close() override {}
    void openFile() override {}
    void closeFile() override {}
    void tryExclusive() override {}
    void endExclusive() override {}
    int readRecord(int, void*) override { return 0; }
    void writeRecord(int, const void*) override {}
    void writeHeader() override {}
    bool lockRange(std::uint64_t, std::uint64_t, bool) override { return true; }
    bool unlockRange(std::uint64_t, std::uint64_t) override { return true; }
    void readMemo(int, std::string& dest) override { dest.clear(); }
    void writeMemo(int& blockNo, int, std::string_view) override { blockNo = 0; }
    void removeAllMemos() override {}
    bool isNull() const override { return true; }
    int blockLengthFromHeader() const override { return 0; }
    std::int64_t lengthFromBlockHeader() const override { return 0; }
    void storeFirstFreeBlock(std::uint32_t) override {}
    void storeBlockLength(int) override {}

protected:
    void fillBlockHeader(char*, std::uint32_t) const override {}
    int repairBlockLength(int) override { return 0; }
};

// The memo file object for a table's memo file: a FoxPro or dBase one for a file that exists
// (or is being created), the stand-in otherwise.
std::unique_ptr<MemoFile> createMemoFile(DbfFile& table, const std::string& fileName,
                                         bool fileExists);

}  // namespace dbf
