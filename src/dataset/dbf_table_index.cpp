// The table object's index side: choosing the order rows are browsed in (an index of the open
// table, or physical order), and making, opening, closing, rebuilding and removing the index
// files and tags that keep themselves in step with the records.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "dataset/dbf_cursor.h"
#include "dataset/dbf_table.h"
#include "dataset/index_cursor.h"
#include "dataset/row_buffer.h"
#include "dbf/index/index_files.h"

namespace dataset {

namespace {

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool hasExtension(std::string_view name, std::string_view extension) {
    return name.size() >= extension.size() && sameIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

// An index or tag name with a file extension names a file.
bool namesFile(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos;
}

}  // namespace

std::string DbfTable::completeIndexFileName(std::string_view name) const {
    std::string text = trimmed(name);
    if (!namesFile(text) || text.empty() || text.front() == '/') return text;
    return m_absolutePath + text;
}

bool DbfTable::installCursor(const std::string& indexName, int physicalRecNo) {
    dbf::index::TaggedIndexFile* file = nullptr;
    dbf::index::IndexTag* tag = nullptr;
    if (!indexName.empty()) {
        file = dbf::index::findIndexFile(*m_dbfFile, indexName);
        tag = dbf::index::findIndex(*m_dbfFile, indexName);
    }
    if (file != nullptr && tag != nullptr) {
        auto cursor = std::make_unique<IndexCursor>(*m_dbfFile, *file, *tag);
        m_indexCursor = cursor.get();
        m_cursor = std::move(cursor);
    } else {
        m_indexCursor = nullptr;
        m_cursor = std::make_unique<DbfCursor>(m_dbfFile.get());
    }
    m_cursor->setPhysicalRecNo(physicalRecNo);
    return m_indexCursor != nullptr;
}

void DbfTable::selectIndex() {
    int recNo = 1;
    if (m_cursor) {
        if (state() == dsBrowse && !isEmpty()) updateCursorPos();
        recNo = std::max(1, m_cursor->physicalRecNo());
    }
    if (!installCursor(completeIndexFileName(m_indexName), recNo)) m_indexName.clear();
    else checkMasterRange();
    if (state() == dsBrowse) {
        cursorPosChanged();
        resync(0);
    }
}

void DbfTable::setIndexName(std::string_view name) {
    if (name == m_indexName && m_cursor) return;
    m_indexName = std::string(name);
    if (m_dbfFile) selectIndex();
}

void DbfTable::selectPhysicalOrder() {
    if (m_indexCursor == nullptr) {
        m_indexName.clear();
        return;
    }
    setIndexName("");
}

std::string DbfTable::indexFieldNames() const { return m_indexCursor ? m_indexCursor->tag().expression() : std::string(); }

void DbfTable::setIndexFieldNames(std::string_view keyExpression) {
    const std::string wanted = trimmed(keyExpression);
    std::string found;
    if (m_dbfFile && !wanted.empty()) {
        for (const dbf::IndexName& index : m_dbfFile->indexNames()) {
            const dbf::index::IndexTag* tag = dbf::index::findIndex(*m_dbfFile, index.name);
            if (tag != nullptr && sameIgnoringCase(trimmed(tag->expression()), wanted)) {
                found = index.name;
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
    if (namesFile(fileName)) {
        dbf::index::createNdxIndex(*m_dbfFile, fileName, std::string(keyExpression), (options & ixUnique) != 0);
    } else {
        dbf::index::TagDefinition definition;
        definition.name = trimmed(name);
        definition.expression = std::string(keyExpression);
        definition.options.unique = (options & ixUnique) != 0;
        definition.options.descending = (options & ixDescending) != 0;
        definition.options.forExpression = std::string(forExpression);
        dbf::index::addProductionTag(*m_dbfFile, definition);
    }
}

void DbfTable::deleteIndex(std::string_view name) {
    checkActive();
    const std::string fileName = completeIndexFileName(name);
    if (m_indexCursor != nullptr && (sameIgnoringCase(completeIndexFileName(m_indexName), fileName)))
        selectPhysicalOrder();
    if (namesFile(fileName)) {
        dbf::index::TaggedIndexFile* file = dbf::index::findIndexFile(*m_dbfFile, fileName);
        if (file == nullptr) return;
        m_dbfFile->removeIndexFile(file);
        std::error_code ignored;
        std::filesystem::remove(fileName, ignored);
    } else {
        dbf::index::deleteProductionTag(*m_dbfFile, trimmed(name));
    }
}

void DbfTable::openIndexFile(std::string_view fileName) {
    checkActive();
    const std::string name = completeIndexFileName(fileName);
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
        if (m_indexCursor != nullptr && &m_indexCursor->indexFile() == file) selectPhysicalOrder();
        m_dbfFile->removeIndexFile(file);
        return;
    }
}

void DbfTable::regenerateIndexes() {
    checkBrowseMode();
    if (onProgress) {
        m_dbfFile->setOnProgress([this](dbf::PagedFile&, int position, int max, bool& aborted,
                                        const std::string& message) {
            const ProgressEvent handler = onProgress;
            handler(*this, position, max, aborted, message);
        });
    }
    try {
        m_dbfFile->regenerateIndexes();
    } catch (...) {
        m_dbfFile->setOnProgress(nullptr);
        throw;
    }
    m_dbfFile->setOnProgress(nullptr);
    findRowInRebuiltIndex();
}

// The index cursor finds its row again in a rebuilt index.
void DbfTable::findRowInRebuiltIndex() {
    if (m_indexCursor == nullptr || state() != dsBrowse) return;
    if (!isEmpty()) m_cursor->setPhysicalRecNo(RowBufferHeader::physicalRecNo(activeBuffer()));
    cursorPosChanged();
    resync(0);
}

void DbfTable::rewriteIndexFile(std::string_view fileName) {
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
    selectPhysicalOrder();
    m_dbfFile->deleteMdxFile();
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
    for (const auto& entry : std::filesystem::directory_iterator(m_absolutePath.empty() ? "." : m_absolutePath, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && hasExtension(name, ".ndx")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> DbfTable::getFileNames(DbfFileKinds kinds) const {
    if (!m_dbfFile) return {fullFileName()};
    std::vector<std::string> names;
    if (kinds & dfDbf) names.push_back(m_dbfFile->fileName());
    if ((kinds & dfMemo) && m_dbfFile->memoFile() != nullptr) names.push_back(m_dbfFile->memoFile()->fileName());
    if (kinds & dfIndex)
        for (const dbf::IndexFile* file : m_dbfFile->indexFiles()) names.push_back(file->fileName());
    return names;
}

}  // namespace dataset
