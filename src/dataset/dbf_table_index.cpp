// The table object's index side: choosing the order rows are browsed in (an index of the open
// table, or physical order), and making, opening, closing, rebuilding and removing the index
// files and tags that keep themselves in step with the records.
#include <algorithm>
#include <filesystem>

#include "dataset/dbf_cursor.h"
#include "dataset/dbf_table.h"
#include "dataset/index_cursor.h"
#include "dataset/field_defs.h"
#include "dataset/index_names.h"
#include "dataset/row_buffer.h"
#include "dbf/index/index_files.h"

namespace dataset {


// Trims the name and prefixes the table's folder only when namesIndexFile accepts it and it is
// neither empty nor starting with '/'; anything else, such as a tag name, comes back trimmed. If
// namesIndexFile accepts "orders.ndx" and m_absolutePath is "/data/", the result is
// "/data/orders.ndx". No separator is added between the two parts.
std::string DbfTable::completeIndexFileName(std::string_view name) const {
    std::string text = trimmedName(name);
    if (!namesIndexFile(text) || text.empty() || text.front() == '/') return text;
    return m_absolutePath + text;
}

// Index order needs both the index file and its tag to be found. An empty or unknown name gives a
// physical-order cursor, and the false return lets callers clear m_indexName. packTable passes an
// empty name to drop the index cursor before a restructure.
bool DbfTable::installCursor(const std::string& indexName, int physicalRecNo) {
    dbf::index::TaggedIndexFile* file = nullptr;
    dbf::index::IndexTag* tag = nullptr;
    if (!indexName.empty()) {
        file = dbf::index::findIndexFile(*m_dbfFile, indexName);
        tag = dbf::index::findIndex(*m_dbfFile, indexName);
    }
    if (file != nullptr && tag != nullptr) {
        auto cursor = std::make_unique<IndexCursor>(*m_dbfFile, *file, *tag);
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // m_indexCursor only aliases the object that m_cursor owns.
        m_indexCursor = cursor.get();
        m_cursor = std::move(cursor);
    } else {
        m_indexCursor = nullptr;
        m_cursor = std::make_unique<DbfCursor>(m_dbfFile.get());
    }
    // The new cursor starts on the physical row the old one stood on; packTable passes 0.
    m_cursor->setPhysicalRecNo(physicalRecNo);
    return m_indexCursor != nullptr;
}

void DbfTable::selectIndex() {
    int recNo = 1;
    if (m_cursor) {
        // In browse mode with rows, the cursor is first brought to the active row so that the same
        // row stays current across the change of order.
        if (state() == dsBrowse && !isEmpty()) updateCursorPos();
        recNo = std::max(1, m_cursor->physicalRecNo());
    }
    // If no index cursor can be made, the name is cleared, so indexFieldNames and later calls see
    // physical order.
    if (!installCursor(completeIndexFileName(m_indexName), recNo)) m_indexName.clear();
    else checkMasterRange();
    // The window is fetched again only in browse mode.
    if (state() == dsBrowse) {
        cursorPosChanged();
        resync(0);
    }
}

void DbfTable::setIndexName(std::string_view name) {
    // The early return also needs a cursor: before the first selection m_cursor is null, so an
    // unchanged name is still installed.
    if (name == m_indexName && m_cursor) return;
    m_indexName = std::string(name);
    // A closed table only stores the name; it is used when the table opens.
    if (m_dbfFile) selectIndex();
}

void DbfTable::selectPhysicalOrder() {
    // When the order is already physical, the name is cleared without a reselect or a refetch.
    if (m_indexCursor == nullptr) {
        m_indexName.clear();
        return;
    }
    setIndexName("");
}

std::string DbfTable::indexFieldNames() const {
    if (m_indexName.empty()) return {};
    const DbfIndexDef* def = findIndexDef(m_indexName);
    return def != nullptr ? def->sortField() : std::string();
}

void DbfTable::setIndexFieldNames(std::string_view keyExpression) {
    const std::string wanted = trimmedName(keyExpression);
    std::string found;
    if (!wanted.empty()) {
        for (const DbfIndexDef& def : m_indexDefs) {
            // The first definition whose key matches, compared by sameName, wins. No match gives
            // an empty name, which selects physical order.
            if (sameName(trimmedName(def.sortField()), wanted)) {
                found = def.indexFile();
                break;
            }
        }
    }
    setIndexName(found);
}

// ---- index files ----

void DbfTable::addIndex(std::string_view name, std::string_view keyExpression, IndexOptions options,
                        std::string_view forExpression) {
    checkActive();
    const std::string fileName = completeIndexFileName(name);
    // A file-type name makes a standalone index that takes only the unique flag; descending order
    // and the for-expression apply only to a production tag.
    if (namesIndexFile(fileName)) {
        dbf::index::createNdxIndex(*m_dbfFile, fileName, std::string(keyExpression), (options & ixUnique) != 0,
                                   progressRelay());
    } else {
        dbf::index::TagDefinition definition;
        definition.name = trimmedName(name);
        definition.expression = std::string(keyExpression);
        definition.options.unique = (options & ixUnique) != 0;
        definition.options.descending = (options & ixDescending) != 0;
        definition.options.forExpression = std::string(forExpression);
        dbf::index::addProductionTag(*m_dbfFile, definition, progressRelay());
    }
    loadFieldDefsFromFile();
}

void DbfTable::deleteIndex(std::string_view name) {
    checkActive();
    const std::string fileName = completeIndexFileName(name);
    // Physical order is selected before the index goes, so the cursor never stands on a removed
    // index.
    if (m_indexCursor != nullptr && (sameName(completeIndexFileName(m_indexName), fileName)))
        selectPhysicalOrder();
    // The definition is dropped even when the file turns out not to be open and the early return
    // below is taken.
    if (DbfIndexDef* def = findIndexDef(name)) m_indexDefs.remove(def->indexFile());
    if (namesIndexFile(fileName)) {
        dbf::index::TaggedIndexFile* file = dbf::index::findIndexFile(*m_dbfFile, fileName);
        if (file == nullptr) return;
        m_dbfFile->removeIndexFile(file);
        std::error_code ignored;
        // A failure to delete the file from disk is ignored.
        std::filesystem::remove(fileName, ignored);
    } else {
        dbf::index::deleteProductionTag(*m_dbfFile, trimmedName(name));
    }
}

void DbfTable::openIndexFile(std::string_view fileName) {
    checkActive();
    openIndexFileNamed(completeIndexFileName(fileName));
    readIndexDefs();
}

// An index file that is open already is not opened a second time.
void DbfTable::openIndexFileNamed(const std::string& name) {
    // The match is an exact string comparison with the completed name.
    for (const dbf::IndexFile* file : m_dbfFile->indexFiles())
        if (file->fileName() == name) return;
    if (hasExtension(name, ".mdx")) {
        auto file = dbf::index::makeIndexFile(*m_dbfFile, name);
        file->open();
        m_dbfFile->addIndexFile(std::move(file));
    } else {
        dbf::index::openNdxIndex(*m_dbfFile, name);
    }
}

void DbfTable::closeIndexFile(std::string_view fileName) {
    checkActive();
    const std::string name = completeIndexFileName(fileName);
    for (dbf::IndexFile* file : m_dbfFile->indexFiles()) {
        if (file->fileName() != name) continue;
        // The current order is recognised by the identity of the file, not by its name.
        if (m_indexCursor != nullptr && &m_indexCursor->indexFile() == file) selectPhysicalOrder();
        // A closed file's indexes are not opened with the table any more.
        forgetIndexDefsOf(file);
        m_dbfFile->removeIndexFile(file);
        return;
    }
}

dbf::ProgressEvent DbfTable::progressRelay() {
    // Without a handler no relay is made. The lambda reads onProgress on each report and captures
    // this, so it must not outlive the table.
    if (!onProgress) return {};
    return [this](dbf::PagedFile&, int position, int max, bool& aborted, const std::string& message) {
        const ProgressEvent handler = onProgress;
        handler(*this, position, max, aborted, message);
    };
}

void DbfTable::regenerateIndexes() {
    checkBrowseMode();
    // Every index file reports its rebuild while this runs, and only then: the rebuild that
    // follows a pack must not be cut short.
    const std::vector<dbf::IndexFile*> files = m_dbfFile->indexFiles();
    // The destructor clears the handlers even when regenerateIndexes throws. It walks the same
    // snapshot of files that received the relay.
    struct ProgressLoan {
        const std::vector<dbf::IndexFile*>& files;
        ~ProgressLoan() {
            for (dbf::IndexFile* file : files) file->setOnProgress(nullptr);
        }
    } loan{files};
    const dbf::ProgressEvent relay = progressRelay();
    for (dbf::IndexFile* file : files) file->setOnProgress(relay);
    m_dbfFile->regenerateIndexes();
    findRowInRebuiltIndex();
}

// The index cursor finds its row again in a rebuilt index.
void DbfTable::findRowInRebuiltIndex() {
    // This only applies in index order and browse mode. On an empty table the cursor keeps its
    // place but the window is still refetched.
    if (m_indexCursor == nullptr || state() != dsBrowse) return;
    if (!isEmpty()) m_cursor->setPhysicalRecNo(RowBufferHeader::physicalRecNo(activeBuffer()));
    cursorPosChanged();
    resync(0);
}

void DbfTable::rewriteIndexFile(std::string_view fileName) {
    // A closed table returns before checkBrowseMode can complain, and an unknown name does
    // nothing.
    if (!m_dbfFile) return;
    checkBrowseMode();
    const std::string name = completeIndexFileName(fileName);
    for (dbf::IndexFile* file : m_dbfFile->indexFiles()) {
        if (file->fileName() != name) continue;
        file->regenerate();
        findRowInRebuiltIndex();
        return;
    }
}

bool DbfTable::deleteMdxFile() {
    checkActive();
    if (m_dbfFile->mdxFile() == nullptr) return false;
    // Physical order is selected unconditionally, even when the current index lives in a
    // standalone file.
    selectPhysicalOrder();
    // The definitions are forgotten first, because forgetIndexDefsOf finds them through the names
    // the production file still reports.
    forgetIndexDefsOf(m_dbfFile->mdxFile());
    m_dbfFile->deleteMdxFile();
    readIndexDefs();
    return true;
}

std::vector<std::string> DbfTable::getIndexNames() const {
    std::vector<std::string> names;
    if (m_dbfFile)
        for (const dbf::IndexName& index : m_dbfFile->indexNames()) names.push_back(index.name);
    return names;
}

std::vector<std::string> DbfTable::getAllIndexFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    // Only .ndx files in the table's folder, or in the current directory when the path is empty,
    // are listed, as bare sorted names. A directory that cannot be read gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(m_absolutePath.empty() ? "." : m_absolutePath, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && hasExtension(name, ".ndx")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> DbfTable::getFileNames(DbfFileKinds kinds) const {
    // A closed table reports just its own file name, whatever kinds are asked for.
    if (!m_dbfFile) return {fullFileName()};
    std::vector<std::string> names;
    if (kinds & dfDbf) names.push_back(m_dbfFile->fileName());
    if ((kinds & dfMemo) && m_dbfFile->memoFile() != nullptr) names.push_back(m_dbfFile->memoFile()->fileName());
    if (kinds & dfIndex)
        for (const dbf::IndexFile* file : m_dbfFile->indexFiles()) names.push_back(file->fileName());
    return names;
}

}  // namespace dataset
