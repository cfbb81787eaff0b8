// The table object through which the program reads and writes one DBF file: a dataset whose
// rows are the file's records, in physical order. It owns the file object while open, fetches
// rows into the framework's row buffers, reads and writes field values in record images, and
// carries the editing protocol (record locks, appending, deletion marks), packing and
// exclusive access.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/data_set.h"
#include "dataset/dbf_blob_stream.h"
#include "dataset/dbf_index_defs.h"
#include "dbf/dbf_file.h"
#include "dbf/dbf_globals.h"
#include "dbf/index/expression.h"
#include "dbf/index/index_tag.h"
#include "dbf/index/tag_cursor.h"

namespace dataset {

class VirtualCursor;
class IndexCursor;
class DataSource;
class DbfMasterLink;

enum DbfOpenMode { omNormal, omAutoCreate, omTemporary };

// How a filter expression compares text.
enum FilterOption : std::uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using FilterOptions = std::uint8_t;
// How locate compares key values.
enum LocateOption : std::uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = std::uint8_t;
// The kinds of files getFileNames lists.
enum DbfFileKind : std::uint8_t { dfDbf = 1, dfMemo = 2, dfIndex = 4 };
using DbfFileKinds = std::uint8_t;
enum DbfStorage { stoFile, stoMemory };

class DbfTable : public DataSet {
public:
    using AutoCreateEvent = std::function<void(DbfTable& sender, bool& doCreate)>;
    using LanguageWarningEvent = std::function<void(DbfTable& sender, dbf::DbfLanguageAction& action)>;
    // Converts source into destination; answers the length produced, or -1 for "all of it".
    using TranslateEvent =
        std::function<int(DbfTable& sender, std::string_view source, std::string& destination, bool toFile)>;
    using ProgressEvent =
        std::function<void(DbfTable& sender, int position, int max, bool& aborted, const std::string& message)>;
    // Asked by the key searches (gotoKey, gotoNearest, searchKey, searchKeyPChar), locate and
    // lookup about each row whose key matched, with the fields reading that row; clearing accept
    // passes the row over, so the search goes on among the rows that still match.
    using CompareRecordEvent = std::function<void(DbfTable& sender, bool& accept)>;

    explicit DbfTable(std::string name = {});
    ~DbfTable() override;

    // --- where the table is
    const std::string& filePath() const { return m_relativePath; }
    void setFilePath(std::string_view folder);
    const std::string& filePathFull() const { return m_absolutePath; }
    void setFilePathFull(std::string_view folder) { setFilePath(folder); }
    const std::string& absolutePath() const { return m_absolutePath; }
    const std::string& tableName() const { return m_tableName; }
    // A name with a folder part also sets the folder (refused on an open dataset, after the
    // name has been stored).
    void setTableName(std::string_view name);
    std::string fullFileName() const { return m_absolutePath + m_tableName; }

    // --- how it is opened
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value);
    bool exclusive() const { return m_exclusive; }
    void setExclusive(bool value);
    bool showDeleted() const { return m_showDeleted; }
    void setShowDeleted(bool value);
    int tableLevel() const { return m_tableLevel; }
    void setTableLevel(int level);
    int languageId() const { return m_languageId; }
    void setLanguageId(int id);
    DbfOpenMode openMode() const { return m_openMode; }
    void setOpenMode(DbfOpenMode mode);
    DbfStorage storage() const { return m_storage; }
    void setStorage(DbfStorage storage);
    // The stream of stoMemory; the caller keeps it alive while the table uses it.
    dbf::Stream* userStream() const { return m_userStream; }
    void setUserStream(dbf::Stream* stream);
    dbf::DateTimeHandling dateTimeHandling() const { return m_dateTimeHandling; }
    void setDateTimeHandling(dbf::DateTimeHandling value) { m_dateTimeHandling = value; }
    bool storeDefs() const { return m_storeDefs; }
    void setStoreDefs(bool value) { m_storeDefs = value; }
    bool filtered() const { return m_filtered; }
    void setFiltered(bool value);

    // Why the last open ended silently because the file could not be opened whole (a header
    // that gives no header or record size), as a message; empty when it opened or failed loudly.
    const std::string& openAbandonedReason() const { return m_openAbandonedReason; }

    // --- what is open
    // The file's code page in use, 0 when closed; the level-7 language-driver name.
    int codePage() const;
    std::string languageStr() const;
    const dbf::DbfFieldDefs* dbfFieldDefs() const;
    dbf::DbfFile* dbfFile() const { return m_dbfFile.get(); }
    dbf::DbfTranslationMode translationMode() const { return m_translationMode; }
    bool disableResyncOnPost() const { return m_disableResyncOnPost; }
    void setDisableResyncOnPost(bool value) { m_disableResyncOnPost = value; }
    bool canModify() const override;

    // --- record numbers
    int recNo() const override;
    void setRecNo(int value) override;
    int recordCount() const override;
    int physicalRecNo() const;
    void setPhysicalRecNo(int value);
    // The rows that browsing shows; the current row stays where it is.
    int exactRecordCount();
    int physicalRecordCount() const;
    bool isDeleted() const;
    bool isSequenced() const { return !m_filtered; }
    int compareBookmarks(const Bookmark& a, const Bookmark& b) const override;
    // After a post in exclusive use the window is not fetched again (the row is as written).
    void resync(ResyncMode mode) override;

    // --- editing, packing, exclusive use
    // Takes back the deletion mark of the current row (in edit state, until posted).
    void undelete();
    void tryExclusive();
    void endExclusive();
    void packTable();
    bool lockTable(bool wait);
    void unlockTable();
    void batchStart();
    void batchFinish();
    // Creates the table file from FieldDefs (at TableLevel, with LanguageID).
    void createTable();

    // --- memo fields
    // The memo stream of a memo field ("M", "G", and "B" below FoxPro) on the current row (see
    // dbf_blob_stream.h). bmWrite and bmReadWrite need edit or insert state; bmWrite starts
    // empty. What is written reaches the memo file when the row is posted.
    BlobStreamRef createBlobStream(Field& field, BlobStreamMode mode);

    // --- filters and searches
    const std::string& filter() const { return m_filterText; }
    // Parses the text first: an expression that does not parse leaves the old filter.
    void setFilter(std::string_view text);
    FilterOptions filterOptions() const { return m_filterOptions; }
    // Takes effect at the next parse of the filter text.
    void setFilterOptions(FilterOptions options) { m_filterOptions = options; }
    // The first, last, next or previous row that passes the filter test, even while Filtered
    // is off; the current row stays when there is none.
    bool findFirst() { return findRecord(true, true); }
    bool findLast() { return findRecord(true, false); }
    bool findNext() { return findRecord(false, true); }
    bool findPrior() { return findRecord(false, false); }
    // Makes the first row whose keyFields (names separated by ";") hold keyValues (one per
    // field) the current row; searches an index whose key is keyFields when there is one.
    bool locate(std::string_view keyFields, const std::vector<Variant>& keyValues, LocateOptions options = 0);
    Variant lookup(std::string_view keyFields, const std::vector<Variant>& keyValues,
                   std::string_view resultField) override;

    // --- index order
    // The indexes opened with the table: each definition's index is opened at open, created from
    // its key and options when missing (without a key, or read-only, a missing index goes to
    // onIndexMissing, which may drop the definition or, by keeping it, end the open with a
    // silent abort); the open table's indexes are described here too. Definitions added while
    // the table is open take effect at the next open.
    DbfIndexDefs& indexDefs() { return m_indexDefs; }
    const DbfIndexDefs& indexDefs() const { return m_indexDefs; }
    DbfIndexDefs& indexes() { return m_indexDefs; }
    const DbfIndexDefs& indexes() const { return m_indexDefs; }
    // An open index by name (a tag of the production index, or an .ndx file name, completed
    // against the table's folder); a name that matches no open index selects physical order
    // and then reads empty.
    const std::string& indexName() const { return m_indexName; }
    void setIndexName(std::string_view name);
    // The key expression of the selected index's definition; writing selects the index whose
    // definition has that key (physical order when none has).
    std::string indexFieldNames() const;
    void setIndexFieldNames(std::string_view keyExpression);
    // A name ending in ".ndx" makes an .ndx file, any other name a tag of the production index
    // (created, and linked from the header, when the table has none). forExpression limits a
    // tag to the records for which it holds. onProgress hears the build and may abort it (a
    // silent abort that leaves no index). The definitions are read again afterwards.
    void addIndex(std::string_view name, std::string_view keyExpression, IndexOptions options = 0,
                  std::string_view forExpression = {});
    void deleteIndex(std::string_view name);
    void openIndexFile(std::string_view fileName);
    void closeIndexFile(std::string_view fileName);
    void regenerateIndexes();
    // Write one index file anew, its pages in key order and without unused ones; nothing
    // happens on a closed table.
    void repageIndexFile(std::string_view fileName) { rewriteIndexFile(fileName); }
    void compactIndexFile(std::string_view fileName) { rewriteIndexFile(fileName); }
    // False when the table had no production index.
    bool deleteMdxFile();
    std::vector<std::string> getIndexNames() const;
    // The .ndx files in the table's folder.
    std::vector<std::string> getAllIndexFiles() const;
    std::vector<std::string> getFileNames(DbfFileKinds kinds) const;

    // --- keys and ranges in the selected index (without one they do nothing and answer false)
    // Enters dsSetKey: field writes fill a blank key record until Post or Cancel.
    void setKey();
    // Searches the key of the current buffer (the key record in dsSetKey): equal, or the first
    // key at or after it.
    bool gotoKey();
    void gotoNearest();
    // A value's whole key; a text's key is partial for a character index (it finds the keys
    // it begins), a number's or a date's (as YYYYMMDD) text otherwise. Answers whether the
    // row made current fits the key for the search type; a failed stEqual search stays.
    bool searchKey(const Variant& value, dbf::index::SearchType type, bool keyIsAnsi = true);
    bool searchKeyPChar(std::string_view text, dbf::index::SearchType type, bool keyIsAnsi = true);
    // Only the rows whose key lies between low and high (texts as partial keys); to the first.
    void setRange(const Variant& low, const Variant& high, bool keyIsAnsi = true);
    void setRangePChar(std::string_view low, std::string_view high, bool keyIsAnsi = true);
    void cancelRange();
    std::string extractKey();
    int compareKeys(std::string_view a, std::string_view b) const;
    int keySize() const;
    std::string prepareKey(const Variant& value);

    // --- master link: the rows whose selected index key equals the value of MasterFields (an
    // expression over the master table's fields) on the master's current row
    DataSource* masterSource() const;
    // Refuses a source this table feeds, directly or through other details.
    void setMasterSource(DataSource* source);
    const std::string& masterFields() const;
    void setMasterFields(std::string_view text);
    const DbfMasterLink& masterLink() const { return *m_masterLink; }
    void checkMasterRange();

    // --- other rows, for controls that show many at once
    // Runs read with field access meaning record physicalRecNo, without moving the current row,
    // touching the row window or sending notifications. False (read not run) when that record
    // does not exist or is not shown (marked deleted, filtered out).
    bool readPhysicalRow(int physicalRecNo, const std::function<void()>& read);
    // The physical numbers of the rows browsing shows, in order; the current row stays.
    std::vector<int> visibleRecNos();
    // A stretch of them, for a long list shown before all of it is read: at most `limit` rows
    // after the record `afterRecNo` (0: from the first). None (nothing read) in an index's order,
    // where the rows do not follow their record numbers.
    std::optional<std::vector<int>> visibleRecNosAfter(int afterRecNo, std::size_t limit);
    // A pass over many rows (a screenful, a search): the file is read in blocks that serve this
    // pass alone (see dbf::PagedFile::beginReadPass). Scans of the table object open their own.
    void beginReadPass();
    void endReadPass();

    // --- events of the table object
    AutoCreateEvent beforeAutoCreate;
    LanguageWarningEvent onLanguageWarning;
    TranslateEvent onTranslate;
    ProgressEvent onProgress;
    CompareRecordEvent onCompareRecord;
    dbf::IndexInvalidHandler onIndexInvalid;
    dbf::IndexMissingHandler onIndexMissing;
    dbf::LocaleErrorHandler onLocaleError;

protected:
    std::unique_ptr<char[]> allocateRowBuffer() override;
    GetResult fetchRow(char* buffer, GetMode mode, bool reportErrors) override;
    void openTableCursor() override;
    void closeTableCursor() override;
    bool cursorIsOpen() const override { return m_cursor != nullptr; }
    void moveCursorToStart() override;
    void moveCursorToEnd() override;
    void moveCursorToRow(char* buffer) override;
    void moveCursorToBookmark(const Bookmark& bookmark) override;
    void initRowBuffer(char* buffer) override;
    void clearCalculatedArea(char* buffer) override;
    BookmarkFlag bookmarkFlag(const char* buffer) const override;
    void setBookmarkFlag(char* buffer, BookmarkFlag flag) override;
    Bookmark bookmarkData(const char* buffer) const override;
    void setBookmarkData(char* buffer, const Bookmark& bookmark) override;
    void beginRowEdit() override;
    void writeRow() override;
    void abandonRowEdit() override;
    void markRowDeleted() override;
    void addRowDirect(bool append) override;
    void refreshFromFile() override;
    void loadFieldDefsFromFile() override;
    bool getFieldData(const Field& field, void* buffer, bool nativeFormat) override;
    void setFieldData(Field& field, const void* buffer, bool nativeFormat) override;
    std::string readBlob(const Field& field) override;
    void writeBlob(Field& field, std::string_view data) override;
    std::string translate(std::string_view text, bool toFile) override;
    unsigned ansiCodePage() const override;
    void doBeforeScroll() override;
    void doAfterScroll() override;
    void dataEvent(DataEvent event, Field* field = nullptr, int info = 0) override;
    char* stateBuffer(DataSetState state) const override;
    bool isDatabaseError(const std::exception& error) const override;

private:
    friend class DbfBlobStream;

    std::unique_ptr<dbf::DbfFile> createFileObject(dbf::PagedFileMode mode);
    // Memo streams.
    bool isMemoColumn(int column) const;
    DbfBlobStream* pendingBlobStream(int column) const;
    std::string memoOfImage(int column, const char* image, bool translateText, int* fileSize);
    void blobStreamReleased(DbfBlobStream& stream);
    void cancelBlobStreams();
    void commitBlobStreams(char* image);
    void releaseBlobStreams();
    bool fileExists() const;
    void createMissingTable();
    void copyFieldDefsFromFile();
    void updateLockState();
    void determineTranslationMode();
    void writeRowImage(bool checkRequired);
    bool readCurrentRow(char* buffer);
    bool acceptRow(char* buffer);
    bool acceptRowByFilter(char* buffer);
    // While one lives, field access means the candidate row in `buffer` and the state is
    // dsFilter, as filter and compare handlers and a locating scan need; the buffer and the state
    // before it come back on every path out.
    class CandidateRowScope {
    public:
        CandidateRowScope(DbfTable& table, char* buffer);
        ~CandidateRowScope();
        CandidateRowScope(const CandidateRowScope&) = delete;
        CandidateRowScope& operator=(const CandidateRowScope&) = delete;

    private:
        DbfTable& m_table;
        char* m_previousBuffer;
        DataSetState m_previousState;
    };
    void parseFilter(std::string_view text);
    bool findRecord(bool restart, bool forward);
    bool locateRow(std::string_view keyFields, const std::vector<Field*>& keys, const std::vector<Variant>& keyValues,
                   LocateOptions options);
    bool locateBySequentialScan(const std::vector<Field*>& keys, const std::vector<Variant>& keyValues,
                                LocateOptions options);
    bool matchLocateValue(const Field& field, const Variant& value, LocateOptions options, bool lastKey) const;
    std::vector<Field*> keyFieldList(std::string_view keyFields) const;
    // Found or not through the index; nothing when the index cannot take the value. The rows
    // the index gives are matched as the scan matches them, so both give the same answer.
    std::optional<bool> locateByIndex(IndexCursor& cursor, Field& key, const Variant& value, LocateOptions options);
    std::string completeIndexFileName(std::string_view name) const;
    // Index definitions.
    DbfIndexDef* findIndexDef(std::string_view name);
    const DbfIndexDef* findIndexDef(std::string_view name) const;
    void openIndexDefs();
    void openIndexOfDef(DbfIndexDef& def);
    void readIndexDefs();
    void forgetIndexDefsOf(const dbf::IndexFile* file);
    // Temporary tag definitions (at close); with allFiles, the .ndx ones too (they described
    // another table's files).
    void removeTemporaryIndexDefs(bool allFiles = false);
    void openIndexFileNamed(const std::string& fileName);
    dbf::ProgressEvent progressRelay();
    // Whether onCompareRecord (when assigned) accepts the row whose image buffer holds.
    bool acceptByCompareRecord(char* buffer, int physicalRecNo);
    bool skipRejectedKeyRows(const std::string& key);
    std::optional<std::string> keyForValue(const dbf::index::IndexTag& tag, const Variant& value, bool partial,
                                           bool translateText);
    std::optional<std::string> keyForText(std::string_view text, bool keyIsAnsi);
    bool gotoCurrentKey(dbf::index::SearchType type);
    bool searchIndexKey(const std::string& key, dbf::index::SearchType type);
    // The physical numbers of at most `limit` rows browsing shows, from where `start` leaves the
    // cursor on; the current row stays.
    std::vector<int> scanVisibleRecNos(const std::function<void()>& start, std::size_t limit);
    void applyRange(const std::string& low, const std::string& high);
    void masterChanged();
    void masterDisabled();
    // Puts a cursor of the named index (physical order for none) in place, standing on the
    // physical row it is given; false when there is no such index.
    bool installCursor(const std::string& indexName, int physicalRecNo);
    void selectIndex();
    void selectPhysicalOrder();
    void rewriteIndexFile(std::string_view fileName);
    void findRowInRebuiltIndex();
    void refreshSingleRow();
    void refetchAfterPack(int newRecNo);
    int liveRecNoAfterPack(int recNo);
    std::size_t imageSize() const;
    char* imageOf(char* buffer) const;

    // Where and how.
    std::string m_relativePath;
    std::string m_absolutePath;
    std::string m_tableName;
    bool m_readOnly = false;
    bool m_exclusive = false;
    bool m_showDeleted = false;
    bool m_filtered = false;
    int m_tableLevel = 5;
    int m_languageId;
    DbfOpenMode m_openMode = omNormal;
    DbfStorage m_storage = stoFile;
    dbf::Stream* m_userStream = nullptr;
    // The stream a stoMemory table without a caller's stream is created in and kept.
    std::unique_ptr<dbf::MemoryStream> m_ownStream;
    // The memo data of a stoMemory table, kept from open to open like its records.
    std::unique_ptr<dbf::MemoryStream> m_memoStream;
    dbf::DateTimeHandling m_dateTimeHandling = dbf::dtBDETimeStamp;
    bool m_storeDefs = false;

    // While open.
    std::unique_ptr<dbf::DbfFile> m_dbfFile;
    std::unique_ptr<VirtualCursor> m_cursor;
    // One per field of the file, made on first use (slot FieldNo - 1).
    std::vector<std::shared_ptr<DbfBlobStream>> m_blobStreams;
    std::unique_ptr<char[]> m_tempBuffer;
    // The buffer readPhysicalRow reads into, apart from the scans' scratch buffer.
    std::unique_ptr<char[]> m_rowReadBuffer;
    int m_readPasses = 0;
    char* m_filterBuffer = nullptr;
    dbf::DbfTranslationMode m_translationMode = dbf::tmNoneNeeded;
    std::string m_openAbandonedReason;
    int m_editingRecNo = -1;
    // Columns assigned while browsing the active row, which an edit keeps over the row it reads
    // again under its lock; forgotten whenever the row is fetched or shown anew.
    std::vector<int> m_browseWrites;
    bool m_posting = false;
    bool m_disableResyncOnPost = false;
    bool m_scrolling = false;

    // Filter and searches.
    std::string m_filterText;
    FilterOptions m_filterOptions = 0;
    std::optional<dbf::index::Expression> m_filterExpression;
    bool m_findRecordFilter = false;
    int m_locateRecNo = -1;

    // Index order.
    std::string m_indexName;
    IndexCursor* m_indexCursor = nullptr;
    std::unique_ptr<char[]> m_keyBuffer;
    DbfIndexDefs m_indexDefs;
    std::unique_ptr<DbfMasterLink> m_masterLink;
};

// Holds a read pass of a table object open for a block of code (see DbfTable::beginReadPass).
class TableReadPass {
public:
    explicit TableReadPass(DbfTable& table) : m_table(table) { m_table.beginReadPass(); }
    ~TableReadPass() { m_table.endReadPass(); }
    TableReadPass(const TableReadPass&) = delete;
    TableReadPass& operator=(const TableReadPass&) = delete;

private:
    DbfTable& m_table;
};

}  // namespace dataset
