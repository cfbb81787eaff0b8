// Memo files: the data of blob fields ("M", "G", and "B" below FoxPro) lives in a file beside the
// table (".dbt", FoxPro ".fpt"); the record keeps a block number. MemoFile is the interface the
// table uses; NullMemoFile stands in when the memo file is missing (every memo reads empty,
// writes are dropped) and, until the memo formats are built, for every table with blob fields.
#pragma once

#include "dbf/field_type.h"
#include "dbf/paged_file.h"

#include <memory>
#include <string>
#include <string_view>

namespace dbf {

class DbfFile;

class MemoFile : public PagedFile {
public:
    explicit MemoFile(DbfFile* dbfFile) : m_dbfFile(dbfFile) {}

    XBaseVersion dbfVersion() const { return m_dbfVersion; }
    void setDbfVersion(XBaseVersion value) { m_dbfVersion = value; }
    // Block size for a file created now; 0 takes it from the header.
    int memoRecordSize() const { return m_memoRecordSize; }
    void setMemoRecordSize(int value) { m_memoRecordSize = value; }

    virtual void open() = 0;
    virtual void close() = 0;
    // Replaces dest by the memo that starts at block blockNo (empty for block 0 or less).
    virtual void readMemo(int blockNo, std::string& dest) = 0;
    // Stores src and answers its first block in blockNo (0 for an empty src); readSize is the
    // length of the memo now stored at blockNo (0 for a new memo).
    virtual void writeMemo(int& blockNo, int readSize, std::string_view src) = 0;
    // The stand-in for a missing memo file.
    virtual bool isNull() const { return false; }

protected:
    DbfFile* m_dbfFile;
    XBaseVersion m_dbfVersion = xBaseIII;
    int m_memoRecordSize = 0;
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
    bool isNull() const override { return true; }
};

// The memo file object for a table's memo file (which need not exist): what Open links.
std::unique_ptr<MemoFile> createMemoFile(DbfFile& table, const std::string& fileName,
                                         bool fileExists);

}  // namespace dbf
