// A dBase/FoxPro table file: the header and field descriptors of every level (3, 4, 5, 7 and
// FoxPro), field values in and out of record images, appending, record locks, deletion marks,
// the record count kept in the header, emptying, and packing or restructuring into a new file
// that replaces the table in one step. The dataset layer's table object owns one while open.
//
// Records are numbered from 1. A record image is recordSize() bytes: byte 0 is the deletion flag
// (a blank for a live record, '*' for a deleted one), the fields follow at their offsets.
#pragma once

#include "dbf/field_def.h"
#include "dbf/field_type.h"
#include "dbf/index_file.h"
#include "dbf/memo_file.h"
#include "dbf/paged_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

// An index name with the index file that holds it.
struct IndexName {
    std::string name;
    IndexFile* file = nullptr;
};

using IndexInvalidHandler = std::function<void(DbfFile& sender, bool& handled, bool& deleteLink)>;
using IndexMissingHandler = std::function<void(bool& deleteLink)>;
// An index file met a locale it cannot collate; the handler may accept the default collation.
using LocaleErrorHandler = std::function<void(std::uint32_t locale, bool& useDefault)>;

class DbfFile : public PagedFile {
public:
    DbfFile();
    ~DbfFile() override;

    // --- opening, creating, closing
    // Opens the file and reads header, descriptors, memo and production-index links. Check
    // forceClose() afterwards: when set, the open could not complete and the owner closes again.
    // Raises DbfError "Invalid DBF file." for a damaged header or descriptor.
    void open();
    // After open() in a creating mode: writes header and descriptors for fieldDefs (whose names
    // are upper-cased and offsets set in place) and creates the memo file when needed.
    void finishCreate(DbfFieldDefs& fieldDefs, int memoSize);
    void close();

    // --- properties
    DbfFieldDefs& fieldDefs() { return m_fieldDefs; }
    const DbfFieldDefs& fieldDefs() const { return m_fieldDefs; }
    MemoFile* memoFile() const { return m_memoFile.get(); }
    // The memo data of a table kept in memory (the memory modes): the caller's stream, kept alive
    // by the caller while the table uses it, or else one this object keeps from open to open.
    void setMemoStream(Stream* value) { m_memoStreamOverride = value; }
    Stream* memoStream();
    IndexFile* mdxFile() const { return m_mdxFile; }
    const std::vector<IndexName>& indexNames() const { return m_indexNames; }
    std::vector<IndexFile*> indexFiles() const;
    // The header byte at offset 29, at every level.
    int languageId() const;
    // Level 7: the language-driver name at offset 32; empty otherwise.
    std::string languageStr() const;
    int fileCodePage() const { return m_fileCodePage; }
    void setFileCodePage(int value) { m_fileCodePage = value; }
    int useCodePage() const { return m_useCodePage; }
    void setUseCodePage(int value) { m_useCodePage = value; }
    int fileLangId() const { return m_fileLangId; }
    void setFileLangId(int value) { m_fileLangId = value; }
    XBaseVersion dbfVersion() const { return m_dbfVersion; }
    void setDbfVersion(XBaseVersion value);
    // The record image as it was when last locked for editing.
    const char* prevBuffer() const { return m_prevBuffer.empty() ? nullptr : m_prevBuffer.data(); }
    bool forceClose() const { return m_forceClose; }
    // Why the open could not complete, as a message for the user; empty when it did.
    const std::string& forceCloseReason() const { return m_forceCloseReason; }
    bool copyDateTimeAsString() const { return m_copyDateTimeAsString; }
    void setCopyDateTimeAsString(bool value) { m_copyDateTimeAsString = value; }
    DateTimeHandling dateTimeHandling() const { return m_dateTimeHandling; }
    void setDateTimeHandling(DateTimeHandling value) { m_dateTimeHandling = value; }
    bool inCopyFrom() const { return m_inCopyFrom; }
    const DbfFieldDef* lockField() const { return m_lockField; }
    const DbfFieldDef* nullField() const { return m_nullField; }
    bool autoIncPresent() const { return m_autoIncPresent; }
    IndexInvalidHandler onIndexInvalid;
    IndexMissingHandler onIndexMissing;
    LocaleErrorHandler onLocaleError;

    // The first field whose name equals fieldName with "a"-"z" upper-cased; nullptr when none.
    DbfFieldDef* getFieldInfo(std::string_view fieldName);
    const DbfFieldDef* getFieldInfo(std::string_view fieldName) const;
    void setRecordSize(int newSize) override;
    // Clears the production-index byte, writes the header and deletes the .mdx file.
    void deleteMdxFile();
    // Takes an opened index file (such as an .ndx the index layer opened) into the indexes
    // kept in step with the records; its index names join indexNames().
    void addIndexFile(std::unique_ptr<IndexFile> index);
    // Makes an opened .mdx the table's production index: it joins the kept indexes, header
    // byte 28 is set and the header written. Refused when the table already has one.
    void adoptProductionIndex(std::unique_ptr<IndexFile> mdx);
    // Closes an index file and forgets it (and its names); for the production index the
    // header byte stays, so the link is found again on the next open.
    void removeIndexFile(IndexFile* index);
    // Rebuilds indexNames() from the files, after tags were added to or removed from one.
    void refreshIndexNames();

    // --- field values (see FieldType for the value buffer of each kind)
    // The value of field `column` (from 0) of the record image src, in the form of dataType.
    // True when the field has a value, false when empty; dst nullptr asks only that.
    bool getFieldData(int column, FieldType dataType, const char* src, void* dst,
                      bool nativeFormat) const;
    bool getFieldDataFromDef(const DbfFieldDef& def, FieldType dataType, const char* src,
                             void* dst, bool nativeFormat) const;
    // Stores the value src (nullptr: empty) into the field's bytes of the record image dst.
    void setFieldData(int column, FieldType dataType, const void* src, char* dst,
                      bool nativeFormat) const;

    // --- memo fields
    // The memo text of field `column` (a field that stores in the memo file) of the record image;
    // empty when the field has no block number or the memo file is missing.
    std::string readMemoField(int column, const char* record);
    // Stores text as the memo of field `column` and puts its block number (empty for an empty
    // text) into the record image. readSize is the length of the memo the image points at now,
    // whose blocks are reused when the text fits in them; 0 always takes new blocks.
    void writeMemoField(int column, std::string_view text, char* record, int readSize = 0);

    // --- records
    // Copies the blank record (live, every field empty or its default) into dest.
    void initRecord(char* dest);
    // Assigns the next auto-increment values to the "+" fields of dest.
    void applyAutoIncToBuffer(char* dest);
    // Appends buffer as the new last record; returns its number. Raises DbfError
    // "Record locked." when another opener is appending, DbfWriteError when a write failed
    // (nothing of the file is lost and the header count is put back).
    int insert(char* buffer);
    // Appends count record images (laid one after another in records) as new last records, under
    // one hold of the append lock: their record locks are taken in one request, the header's
    // count is written once and the records go to the file in one write. Returns the first
    // one's number. Raises as insert does, and a failure leaves none of them in the table. A
    // table with indexes or counters, whose records each need their own bookkeeping, takes them
    // one by one through insert (a failure then keeps those before it).
    int insertRecords(char* records, int count);
    // Whether insertRecords takes its records under one hold (no indexes, no counters).
    bool insertsInBatches() const { return m_indexFiles.empty() && !(m_autoIncPresent && !m_inCopyFrom); }
    // Locks record recNo for editing (DbfError "Record locked." when another opener holds it).
    // Where other openers may write (a sharing mode without the whole-file lock) the stored
    // record is read under the lock and kept as the record being changed, and with resync it
    // replaces buffer; elsewhere resync re-reads it only when a shared read window exists.
    void lockRecord(int recNo, char* buffer, bool resync);
    // Writes the edited image and releases the record lock.
    void unlockRecord(int recNo, const char* buffer);
    // Raises the error that posting buffer as record recNo (being edited since lockRecord) or,
    // with recNo 0, appending it would meet from a full table or an index, and writes nothing:
    // what goes to the files before the record (its memos) waits until the record can follow.
    // The post itself asks again.
    void checkPost(int recNo, const char* buffer);
    void recordDeleted(int recNo, const char* buffer);
    // The indexes take back the keys of the locked record (as it was locked, else buffer) with
    // its deletion mark gone; one that refuses undoes the others and raises. The image the
    // later unlockRecord starts from is then the recalled one. Writes nothing.
    void recordRecalled(int recNo, const char* buffer);
    // Stamps today's date into the header and writes it (at once in the sharing modes).
    void writeHeader() override;
    void batchStart();
    void batchUpdate();
    void batchFinish();
    void flush() override;
    // Removes all records.
    void zap();
    // Rebuilds the table without deleted records (pack) and/or with other fields (fieldDefs, each
    // copied from an old field by its copyFrom), in a temporary file that then replaces the table
    // in one step. Needs exclusive access. A failure leaves the table as it was.
    void restructureTable(DbfFieldDefs* fieldDefs, bool pack);
    // Puts this (completely written and synced) file in place of destFileName; used by
    // restructureTable. With deleteFiles the old table goes; without, it is kept as a numbered
    // backup beside it.
    void rename(const std::string& destFileName, const std::vector<std::string>& newIndexFileNames,
                bool deleteFiles);
    void regenerateIndexes();
    // The read/write window is used only when the file is exclusive or locked as a whole.
    void updateLock();
    void tryExclusive() override;
    void endExclusive() override;

    // Offsets of the header of every level.
    static constexpr int kVersionOffset = 0;
    static constexpr int kDateOffset = 1;
    static constexpr int kRecordCountOffset = 4;
    static constexpr int kHeaderSizeOffset = 8;
    static constexpr int kRecordSizeOffset = 10;
    static constexpr int kMdxFlagOffset = 28;
    static constexpr int kLanguageIdOffset = 29;
    static constexpr int kLanguageNameOffset = 32;  // level 7
    static constexpr int kLanguageNameSize = 32;

private:
    void loadFieldDescriptors();
    // Writes what open() repaired in the header (count, memo bit, index link).
    void writeRepairedHeader();
    // Raises DbfError "Invalid DBF file." when the record size cannot be the file's.
    void checkRecordSizeAgainstFile(std::int64_t length) const;
    // Raises DbfError when a field that target copies from cannot be read whole.
    void checkFieldsReadWhole(const DbfFieldDefs& target) const;
    void loadFieldProperties(int position);
    void linkMemoFile(bool& headerChanged);
    void openMemoFile(const std::string& memoName, bool fileExists, bool autoCreate, int memoSize);
    bool keepsMemos() const;
    XBaseVersion memoLevel() const;
    void linkProductionIndex(bool& headerChanged);
    void buildDefaultRecord();
    // The next auto-increment values into dest, the header and the definitions; writes nothing.
    void assignAutoIncValues(char* dest);
    void stampLockField(char* buffer) const;
    void writeEndOfFileMark();
    void flushRecordCount();
    void setNullFlag(const DbfFieldDef& def, char* record, bool isNull) const;
    bool isNullFlagSet(const DbfFieldDef& def, const char* record) const;
    std::uint32_t headerRecordCount() const;
    void setHeaderRecordCount(std::uint32_t count);
    void rollBackFailedInsert(int recNo, const std::string& savedTail, std::int64_t oldLength);
    // Puts appended records first .. first + count - 1 in the file (writeImages writes their
    // images): the header's count before them where others share the file (in exclusive use
    // the header only with writeCounters), the end-of-file mark after. A failed write puts the
    // file and the count back, runs undo and raises DbfWriteError.
    void writeAppendedRecords(int first, int count, bool writeCounters, const std::function<void()>& writeImages,
                              const std::function<void()>& undo);
    // Every index replaces the keys of oldRecord by those of newRecord; when one fails, those
    // before it are changed back and its error is raised.
    void updateIndexes(int recNo, const char* oldRecord, const char* newRecord);
    // Raises DbfError when a table of count records can take no more.
    static void refuseAppendWhenFull(int count);
    void closeIndexFiles();

    DbfFieldDefs m_fieldDefs;
    // The width each field takes in the stored records, which a definition's size may differ
    // from (a type of fixed size declared with another width).
    std::vector<int> m_storedSizes;
    std::vector<IndexName> m_indexNames;
    std::vector<std::unique_ptr<IndexFile>> m_indexFiles;
    IndexFile* m_mdxFile = nullptr;
    std::unique_ptr<MemoFile> m_memoFile;
    Stream* m_memoStreamOverride = nullptr;
    std::unique_ptr<MemoryStream> m_ownMemoStream;
    XBaseVersion m_dbfVersion = xUnknown;
    std::vector<char> m_prevBuffer;
    std::vector<char> m_defaultBuffer;
    int m_lockUserLen = 0;
    int m_fileCodePage = 0;
    int m_useCodePage = 0;
    int m_fileLangId = 0;
    bool m_forceClose = false;
    std::string m_forceCloseReason;
    const DbfFieldDef* m_lockField = nullptr;
    const DbfFieldDef* m_nullField = nullptr;
    bool m_autoIncPresent = false;
    bool m_copyDateTimeAsString = false;
    DateTimeHandling m_dateTimeHandling = dtBDETimeStamp;
    bool m_inCopyFrom = false;
    bool m_recordCountDirty = false;
    // A level-3 table created with the level-4 memo bit (0x8B): the rebuilt copy of a level-4
    // table without a language byte, which opens as level 3 but keeps level-4 memos.
    bool m_levelFourMemo = false;
};

}  // namespace dbf
