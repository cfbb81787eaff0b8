// The table object's properties, opening and closing, field definitions from the file, and
// field values in record images.
#include "dataset/dbf_table.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "dataset/dbf_cursor.h"
#include "dataset/dbf_master_link.h"
#include "dataset/row_buffer.h"
#include "dataset/table_folder.h"
#include "dbf/code_page_conversion.h"
#include "dbf/dbf_error.h"
#include "dbf/index/index_files.h"

namespace dataset {

namespace {

// Table levels accepted by setTableLevel and taken over from an opened file; any other level is
// ignored rather than rejected.
constexpr int kValidLevels[] = {3, 4, 5, 7, 25};

// The text types, whose values getFieldData may cut down to a declared size below the file's.
bool isStringType(FieldType type) { return type == ftString || type == ftFixedChar || type == ftWideString; }

// The cast relies on the two FieldType enumerations sharing their numbering.
dbf::FieldType engineType(FieldType type) { return static_cast<dbf::FieldType>(type); }

}  // namespace

// The master link's callbacks capture this table, which is why the destructor drops the link only
// after closing; setFilePath("") resolves m_absolutePath before any folder is set.
DbfTable::DbfTable(std::string name)
    : DataSet(std::move(name)), m_languageId(dbf::DbfGlobals::instance().defaultCreateLangId()) {
    // Tables with a production index or .ndx files open only with the index files known.
    dbf::index::installIndexFiles();
    m_masterLink = std::make_unique<DbfMasterLink>(*this);
    m_masterLink->onMasterChange = [this] { masterChanged(); };
    m_masterLink->onMasterDisable = [this] { masterDisabled(); };
    setFilePath("");
}

DbfTable::~DbfTable() {
    closeForDestruction();
    m_masterLink.reset();
}

// ---- where the table is ----

void DbfTable::setFilePath(std::string_view folder) {
    checkInactive();
    // What the files of another table described is not this table's.
    if (std::string(folder) != m_relativePath) removeTemporaryIndexDefs(true);
    m_relativePath = std::string(folder);
    // A trailing slash is added so that file names can be joined directly: "data" becomes "data/",
    // while "" stays empty.
    if (!m_relativePath.empty() && m_relativePath.back() != '/') m_relativePath += '/';
    m_absolutePath = resolveTableFolder(m_relativePath);
}

void DbfTable::setTableName(std::string_view name) {
    // A name with a folder is split: "data/cust.dbf" stores the table name "cust.dbf" and then
    // sets the folder "data/".
    const auto slash = name.rfind('/');
    std::string tableName(slash == std::string_view::npos ? name : name.substr(slash + 1));
    if (tableName != m_tableName) removeTemporaryIndexDefs(true);
    m_tableName = std::move(tableName);
    // Marks the field definitions as not up to date for the new name.
    fieldDefs().setUpdated(false);
    if (slash != std::string_view::npos) setFilePath(name.substr(0, slash + 1));
}

// These three return an empty value while no file object is open.
std::string DbfTable::languageStr() const { return m_dbfFile ? m_dbfFile->languageStr() : std::string(); }

int DbfTable::codePage() const { return m_dbfFile ? m_dbfFile->useCodePage() : 0; }

const dbf::DbfFieldDefs* DbfTable::dbfFieldDefs() const { return m_dbfFile ? &m_dbfFile->fieldDefs() : nullptr; }

// ---- how it is opened ----

void DbfTable::setReadOnly(bool value) {
    checkInactive();
    m_readOnly = value;
}

void DbfTable::setExclusive(bool value) {
    checkInactive();
    m_exclusive = value;
}

// Changes made while the cursor is open take effect at once through refresh; setting the current
// value again causes no refresh.
void DbfTable::setShowDeleted(bool value) {
    if (value == m_showDeleted) return;
    m_showDeleted = value;
    if (cursorIsOpen()) refresh();
}

void DbfTable::setFiltered(bool value) {
    if (value == m_filtered) return;
    m_filtered = value;
    if (cursorIsOpen()) refresh();
}

// An invalid level and the current level both return before checkInactive, so neither of them
// raises on an open table.
void DbfTable::setTableLevel(int level) {
    if (std::find(std::begin(kValidLevels), std::end(kValidLevels), level) == std::end(kValidLevels) ||
        level == m_tableLevel)
        return;
    checkInactive();
    m_tableLevel = level;
}

void DbfTable::setLanguageId(int id) {
    checkInactive();
    m_languageId = id;
}

void DbfTable::setOpenMode(DbfOpenMode mode) {
    checkInactive();
    m_openMode = mode;
}

void DbfTable::setStorage(DbfStorage storage) {
    checkInactive();
    m_storage = storage;
}

void DbfTable::setUserStream(dbf::Stream* stream) {
    checkInactive();
    m_userStream = stream;
}

bool DbfTable::canModify() const { return !m_readOnly && active(); }

// Engine errors (dbf::DbfError) count as database errors in addition to those the base class
// recognises.
bool DbfTable::isDatabaseError(const std::exception& error) const {
    return DataSet::isDatabaseError(error) || dynamic_cast<const dbf::DbfError*>(&error) != nullptr;
}

// ---- opening and closing ----

bool DbfTable::fileExists() const {
    // The error_code overload keeps a failing lookup from throwing; the file then counts as
    // absent.
    std::error_code error;
    return std::filesystem::exists(fullFileName(), error);
}

std::unique_ptr<dbf::DbfFile> DbfTable::createFileObject(dbf::PagedFileMode mode) {
    auto file = std::make_unique<dbf::DbfFile>();
    // File storage opens fullFileName; memory storage uses the caller's stream or one owned here,
    // made on first need and kept across opens, plus an owned memo stream.
    if (m_storage == stoFile) {
        file->setFileName(fullFileName());
        file->setMode(mode);
    } else {
        // Only the create modes become pfMemoryCreate; every other mode, read-only and exclusive
        // included, becomes pfMemoryOpen.
        const bool creating = mode == dbf::pfExclusiveCreate || mode == dbf::pfReadWriteCreate;
        if (m_userStream == nullptr && !m_ownStream) m_ownStream = std::make_unique<dbf::MemoryStream>();
        file->setStream(m_userStream != nullptr ? m_userStream : m_ownStream.get());
        if (!m_memoStream) m_memoStream = std::make_unique<dbf::MemoryStream>();
        file->setMemoStream(m_memoStream.get());
        file->setMode(creating ? dbf::pfMemoryCreate : dbf::pfMemoryOpen);
    }
    // Auto-create is off for ordinary opens; createTable turns it on for its own file object.
    file->setAutoCreate(false);
    file->setDateTimeHandling(m_dateTimeHandling);
    // The handlers are copied into each file object, so changing them later affects only objects
    // made afterwards.
    file->onLocaleError = onLocaleError;
    file->onIndexInvalid = onIndexInvalid;
    file->onIndexMissing = onIndexMissing;
    return file;
}

void DbfTable::createTable() {
    checkInactive();
    // Definitions go to the engine in collection order, with i as each one's position.
    fieldDefs().setUpdated(true);
    dbf::DbfFieldDefs definitions;
    definitions.setDbfVersion(dbf::versionForTableLevel(m_tableLevel));
    for (int i = 0; i < fieldDefs().count(); ++i) {
        const FieldDef& def = fieldDefs()[i];
        definitions.addFieldDef().assignDb({def.name, engineType(def.dataType), def.size, def.precision, def.required}, i);
    }
    auto file = createFileObject(dbf::pfExclusiveCreate);
    file->setAutoCreate(true);
    file->setDbfVersion(dbf::versionForTableLevel(m_tableLevel));
    file->setFileLangId(m_languageId);
    file->open();
    // The block sizes other programs create memo files with.
    file->finishCreate(definitions, m_tableLevel == 25 ? 64 : 512);
    // Creating does not leave the file open; openTableCursor opens it again.
    file->close();
}

void DbfTable::createMissingTable() {
    bool doCreate = true;
    if (beforeAutoCreate) {
        // The handler is copied before the call so that it may reassign beforeAutoCreate while it
        // runs; setting doCreate to false refuses the creation.
        const AutoCreateEvent handler = beforeAutoCreate;
        handler(*this, doCreate);
    }
    if (doCreate) createTable();
}

void DbfTable::openTableCursor() {
    m_dbfFile.reset();
    m_openAbandonedReason.clear();
    // Only the open modes other than omNormal create a missing file; with omNormal the open below
    // is tried anyway.
    const bool missingFile = m_storage == stoFile && !fileExists() && m_openMode != omNormal;
    // Memory storage with neither a caller's nor an owned stream also goes through creation, which
    // makes the owned stream in createFileObject.
    const bool noStream = m_storage == stoMemory && m_userStream == nullptr && !m_ownStream;
    if (missingFile || noStream) {
        createMissingTable();
        if (missingFile ? !fileExists() : !m_ownStream) return;  // the handler refused: nothing opens
    }
    try {
        dbf::PagedFileMode mode = dbf::pfReadWriteOpen;
        // Read-only wins over exclusive when both are set.
        if (m_readOnly) mode = dbf::pfReadOnly;
        else if (m_exclusive) mode = dbf::pfExclusiveOpen;
        m_dbfFile = createFileObject(mode);
        m_dbfFile->open();
        updateLockState();
        // The engine can ask for the open to be abandoned: the reason is kept for the caller, and
        // the silent abort ends the open without a message after the catch below has closed
        // everything.
        if (m_dbfFile->forceClose()) {
            m_openAbandonedReason = m_dbfFile->forceCloseReason();
            throw SilentAbort();
        }

        const int level = dbf::tableLevel(m_dbfFile->dbfVersion());
        // A file whose version maps to no valid level keeps the table's configured level.
        if (std::find(std::begin(kValidLevels), std::end(kValidLevels), level) != std::end(kValidLevels))
            m_tableLevel = level;
        // A file with language id 0 gets the default creation code page and language id, which the
        // table then takes over as its own.
        if (m_dbfFile->languageId() == 0) {
            const dbf::DbfGlobals& globals = dbf::DbfGlobals::instance();
            m_dbfFile->setUseCodePage(globals.defaultCreateCodePage());
            m_dbfFile->setFileLangId(globals.defaultCreateLangId());
        }
        m_languageId = m_dbfFile->languageId();

        fieldDefs().setUpdated(false);
        copyFieldDefsFromFile();
        // Default fields are made only when none are declared.
        if (!hasDeclaredFields()) createDefaultFields();
        bindFields();
        determineTranslationMode();
        parseFilter(m_filterText);
        // Both buffers are sized from the record and calculated-field sizes, which are known only
        // once the file is open and the fields are bound.
        m_tempBuffer = allocateRowBuffer();
        m_rowReadBuffer = allocateRowBuffer();
        openIndexDefs();
        readIndexDefs();
        // If the named index cannot be installed, the name is forgotten; the master range is
        // checked only when an index was installed.
        if (!installCursor(completeIndexFileName(m_indexName), 0)) m_indexName.clear();
        else checkMasterRange();
        moveCursorToStart();
    } catch (...) {
        // Any failure, the silent abort included, undoes the partial open before it is rethrown.
        closeTableCursor();
        throw;
    }
}

// Runs both on close and to undo a failed open; it also resets the editing record, the browse
// writes and the posting and scrolling flags, so a later open starts with none of them in
// progress.
void DbfTable::closeTableCursor() {
    removeTemporaryIndexDefs();
    releaseBlobStreams();
    m_tempBuffer.reset();
    m_rowReadBuffer.reset();
    m_keyBuffer.reset();
    m_filterBuffer = nullptr;
    m_filterExpression.reset();
    unbindFields();
    destroyDefaultFields();
    m_indexCursor = nullptr;
    m_cursor.reset();
    m_dbfFile.reset();
    m_editingRecNo = -1;
    m_browseWrites.clear();
    m_posting = false;
    m_scrolling = false;
}

void DbfTable::updateLockState() {
    m_dbfFile->updateLock();
    // Resync after post stays enabled only for shared access without a file lock; exclusive or
    // locked access disables it.
    m_disableResyncOnPost = !(m_dbfFile->isSharedAccess() && !m_dbfFile->fileLocked());
}

void DbfTable::determineTranslationMode() {
    const dbf::DbfGlobals& globals = dbf::DbfGlobals::instance();
    // decide maps the code page in use onto a translation mode: the ANSI page needs none, the OEM
    // page needs the simple one, any other installed page needs the advanced one.
    auto decide = [&] {
        const int used = m_dbfFile->useCodePage();
        if (used == static_cast<int>(globals.ansiCodePage())) m_translationMode = dbf::tmNoneNeeded;
        else if (used == static_cast<int>(globals.oemCodePage())) m_translationMode = dbf::tmSimple;
        else if (globals.codePageInstalled(used)) m_translationMode = dbf::tmAdvanced;
        else m_translationMode = dbf::tmNoneAvailable;
    };
    decide();
    // Only a code page that is not installed asks the language-warning handler, whose default
    // answer laReadOnly keeps tmNoneAvailable.
    if (m_translationMode != dbf::tmNoneAvailable) return;
    dbf::DbfLanguageAction action = dbf::laReadOnly;
    if (onLanguageWarning) {
        const LanguageWarningEvent handler = onLanguageWarning;
        handler(*this, action);
    }
    switch (action) {
        case dbf::laReadOnly: break;
        case dbf::laForceOEM:
            m_dbfFile->setUseCodePage(static_cast<int>(globals.oemCodePage()));
            m_translationMode = dbf::tmSimple;
            break;
        case dbf::laForceANSI:
            m_dbfFile->setUseCodePage(static_cast<int>(globals.ansiCodePage()));
            m_translationMode = dbf::tmNoneNeeded;
            break;
        // laDefault switches to the default open code page and decides again, which may end at
        // tmNoneAvailable once more without the handler being asked a second time.
        case dbf::laDefault:
            m_dbfFile->setUseCodePage(globals.defaultOpenCodePage());
            decide();
            break;
    }
}

// ---- field definitions ----

void DbfTable::loadFieldDefsFromFile() {
    if (m_dbfFile) {
        copyFieldDefsFromFile();
        return;
    }
    // A closed table reads them from a file object opened for the purpose.
    m_dbfFile = createFileObject(dbf::pfReadOnly);
    try {
        m_dbfFile->open();
        copyFieldDefsFromFile();
    } catch (...) {
        m_dbfFile.reset();
        throw;
    }
    // The temporary file object goes after success as well, so the table stays closed.
    m_dbfFile.reset();
}

void DbfTable::copyFieldDefsFromFile() {
    FieldDefs& defs = fieldDefs();
    defs.clear();
    dbf::DbfFieldDefs& fileDefs = m_dbfFile->fieldDefs();
    for (int i = 0; i < fileDefs.count(); ++i) {
        dbf::DbfFieldDef& descriptor = fileDefs[i];
        // A repeated name gets the suffix 2, 3 ... so that every definition can be found by name.
        if (defs.indexOf(descriptor.fieldName()) >= 0) {
            const std::string base = descriptor.fieldName();
            // Example: a second AMOUNT becomes AMOUNT2 and a third AMOUNT3; a suffix whose name is
            // already taken is skipped for the next number.
            for (int suffix = 2;; ++suffix) {
                std::string candidate = base + std::to_string(suffix);
                if (defs.indexOf(candidate) < 0) {
                    // The engine's descriptor is renamed as well, not only the definition built
                    // here.
                    descriptor.setFieldName(candidate);
                    break;
                }
            }
        }
        FieldDef def;
        def.name = descriptor.fieldName();
        def.dataType = static_cast<FieldType>(descriptor.fieldType());
        // Only string, BCD and bytes columns take their size from the file and only floats their
        // precision; the others keep the FieldDef defaults.
        if (def.dataType == ftString || def.dataType == ftBCD || def.dataType == ftBytes) def.size = descriptor.size();
        if (def.dataType == ftFloat) def.precision = descriptor.precision();
        // Auto-increment columns are read-only, and the engine's lock field is hidden.
        def.readOnly = def.dataType == ftAutoInc;
        def.hidden = &descriptor == m_dbfFile->lockField();
        defs.add(std::move(def));
    }
    defs.setUpdated(true);
    // Index definitions are read again each time the fields are read, whether the table is open or
    // read through a temporary file object.
    readIndexDefs();
}

// ---- row buffers ----

std::size_t DbfTable::imageSize() const { return m_dbfFile ? static_cast<std::size_t>(m_dbfFile->recordSize()) : 0; }

char* DbfTable::imageOf(char* buffer) const { return buffer == nullptr ? nullptr : RowBufferHeader::image(buffer); }

// The layout is the header (RowBufferHeader::kSize bytes), then the record image (imageSize
// bytes), then the calculated-field area.
std::unique_ptr<char[]> DbfTable::allocateRowBuffer() {
    // Uninitialised on purpose: a fetch or a new-row initialisation fills it.
    return std::unique_ptr<char[]>(new char[RowBufferHeader::kSize + imageSize() + calcFieldsSize()]);
}

// Zeroes the header and lets the engine fill the image with an empty record; the calculated area
// is left to clearCalculatedArea.
void DbfTable::initRowBuffer(char* buffer) {
    std::memset(buffer, 0, RowBufferHeader::kSize);
    m_dbfFile->initRecord(RowBufferHeader::image(buffer));
}

void DbfTable::clearCalculatedArea(char* buffer) {
    // Each calculated field is a flag byte followed by its value, so zeroing the area marks every
    // calculated field null.
    std::memset(RowBufferHeader::image(buffer) + imageSize(), 0, calcFieldsSize());
}

BookmarkFlag DbfTable::bookmarkFlag(const char* buffer) const { return RowBufferHeader::bookmarkFlag(buffer); }

void DbfTable::setBookmarkFlag(char* buffer, BookmarkFlag flag) { RowBufferHeader::setBookmarkFlag(buffer, flag); }

Bookmark DbfTable::bookmarkData(const char* buffer) const {
    // The bookmark is the four-byte physical record number kept in the header.
    return Bookmark(buffer + RowBufferHeader::kPhysicalRecNo, sizeof(std::int32_t));
}

void DbfTable::setBookmarkData(char* buffer, const Bookmark& bookmark) {
    // A bookmark of any other size is ignored.
    if (bookmark.size() == sizeof(std::int32_t))
        std::memcpy(buffer + RowBufferHeader::kPhysicalRecNo, bookmark.data(), sizeof(std::int32_t));
}

// Only the filter and set-key states have a buffer of their own here; every other state gets
// nullptr.
char* DbfTable::stateBuffer(DataSetState state) const {
    if (state == dsFilter) return m_filterBuffer;
    if (state == dsSetKey) return m_keyBuffer.get();
    return nullptr;
}

// ---- field values ----

bool DbfTable::getFieldData(const Field& field, void* buffer, bool nativeFormat) {
    char* row = currentRowBuffer();
    if (row == nullptr || !m_dbfFile) return false;
    const char* image = RowBufferHeader::image(row);
    // fieldNo() above 0 is a file column (fieldNo() - 1), below 0 a calculated field in the area
    // after the image, and 0 has no data.
    if (field.fieldNo() > 0) {
        const int column = field.fieldNo() - 1;
        const dbf::DbfFieldDef& def = m_dbfFile->fieldDefs()[column];
        // Memo columns report only whether a value exists, and nothing is written to buffer.
        if (def.storesInMemoFile() && isBlobType(field.dataType())) {
            // A memo has a value when the record holds a block number, or, while a written memo
            // waits for the row to be posted, when that text is not empty.
            if (const DbfBlobStream* pending = row == activeBuffer() ? pendingBlobStream(column) : nullptr)
                return pending->size() > 0;
            // The record holds the memo's block number; 0 or a failed read means no memo.
            std::int32_t block = 0;
            return m_dbfFile->getFieldData(column, dbf::ftInteger, image, &block, false) && block > 0;
        }
        if (buffer != nullptr && isStringType(field.dataType()) && static_cast<int>(field.dataSize()) < def.size() + 1) {
            // A declared size below the file's: read the whole value, hand over its beginning.
            std::string whole(static_cast<std::size_t>(def.size()) + 1, '\0');
            const bool present = m_dbfFile->getFieldData(column, engineType(field.dataType()), image, whole.data(), nativeFormat);
            // The extra byte holds the terminating zero. Example: a 20-character column read for a
            // field whose dataSize is 11 keeps min(20, 10) = 10 characters and then a zero.
            const std::size_t keep = std::min(std::strlen(whole.c_str()), field.dataSize() - 1);
            std::memcpy(buffer, whole.data(), keep);
            static_cast<char*>(buffer)[keep] = '\0';
            // present describes the whole value, even when it was cut.
            return present;
        }
        return m_dbfFile->getFieldData(column, engineType(field.dataType()), image, buffer, nativeFormat);
    }
    if (field.fieldNo() < 0) {
        const char* at = image + imageSize() + field.calcOffset();
        // A flag byte of 0 means null; the value bytes follow the flag.
        if (at[0] == 0) return false;
        if (buffer != nullptr) std::memcpy(buffer, at + 1, field.dataSize());
        return true;
    }
    return false;
}

void DbfTable::setFieldData(Field& field, const void* buffer, bool nativeFormat) {
    checkActive();
    // Calculated fields skip the read-only check; null zeroes the value bytes as well as the flag.
    if (field.fieldNo() < 0) {
        char* row = currentRowBuffer();
        if (row == nullptr) databaseError(messages::kDataSetEmpty);
        char* at = RowBufferHeader::image(row) + imageSize() + field.calcOffset();
        at[0] = buffer != nullptr ? 1 : 0;
        if (buffer != nullptr) std::memcpy(at + 1, buffer, field.dataSize());
        else std::memset(at + 1, 0, field.dataSize());
    } else {
        // Read-only columns may still be written in the set-key and filter states.
        if (field.readOnly() && state() != dsSetKey && state() != dsFilter)
            throw DatabaseError(formatMessage(messages::kFieldReadOnly, {field.displayName()}));
        // Field number 0 has no column behind it and is reported as not found.
        if (field.fieldNo() == 0) databaseError(formatMessage(messages::kFieldNotFound, {field.displayName()}));
        char* row = currentRowBuffer();
        if (row == nullptr) databaseError(messages::kDataSetEmpty);
        m_dbfFile->setFieldData(field.fieldNo() - 1, engineType(field.dataType()), buffer,
                                RowBufferHeader::image(row), nativeFormat);
        // In browse mode, writes to the active row are recorded once per column.
        const int column = field.fieldNo() - 1;
        if (state() == dsBrowse && row == activeBuffer() &&
            std::find(m_browseWrites.begin(), m_browseWrites.end(), column) == m_browseWrites.end())
            m_browseWrites.push_back(column);
    }
    // Writes in the calc-fields, filter and new-value states raise no field-change notification.
    if (state() != dsCalcFields && state() != dsFilter && state() != dsNewValue) dataEvent(deFieldChange, &field);
}

unsigned DbfTable::ansiCodePage() const { return dbf::DbfGlobals::instance().ansiCodePage(); }

std::string DbfTable::translate(std::string_view text, bool toFile) {
    // A translate handler takes over completely: it returns the length to keep, or -1 for up to
    // the first zero, clamped to what it wrote, so a length of 50 with 30 bytes written keeps 30
    // and a negative length keeps nothing.
    if (onTranslate) {
        std::string destination;
        const TranslateEvent handler = onTranslate;
        int length = handler(*this, text, destination, toFile);
        if (length == -1) length = static_cast<int>(std::strlen(destination.c_str()));
        destination.resize(static_cast<std::size_t>(std::max(0, std::min<int>(length, static_cast<int>(destination.size())))));
        return destination;
    }
    // Without a translation mode or an open file the text passes through unchanged; otherwise
    // toFile converts from the ANSI code page to the file's page, and false converts back.
    if (m_translationMode == dbf::tmNoneNeeded || !m_dbfFile) return std::string(text);
    const int ansi = static_cast<int>(ansiCodePage());
    const int used = m_dbfFile->useCodePage();
    return toFile ? dbf::convertCodePage(ansi, used, text) : dbf::convertCodePage(used, ansi, text);
}

}  // namespace dataset
