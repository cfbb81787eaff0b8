// The table object's index definitions at work: opening (or creating) the index of every
// definition with the table, describing the indexes the open files hold, and forgetting the
// definitions of indexes that go.
#include <filesystem>
#include <utility>
#include <vector>

#include "dataset/dbf_table.h"
#include "dataset/field_defs.h"
#include "dataset/index_names.h"
#include "dbf/index/index_files.h"

namespace dataset {

namespace {

IndexOptions optionsOf(const dbf::index::TagOptions& options) {
    return static_cast<IndexOptions>((options.unique ? ixUnique : 0) | (options.descending ? ixDescending : 0));
}

}  // namespace

const DbfIndexDef* DbfTable::findIndexDef(std::string_view name) const {
    const std::string wanted = completeIndexFileName(name);
    for (const DbfIndexDef& def : m_indexDefs)
        if (sameName(completeIndexFileName(def.indexFile()), wanted)) return &def;
    return nullptr;
}

DbfIndexDef* DbfTable::findIndexDef(std::string_view name) {
    return const_cast<DbfIndexDef*>(std::as_const(*this).findIndexDef(name));
}

void DbfTable::openIndexDefs() {
    // By name, as a missing index may take its definition out of the collection.
    std::vector<std::string> names;
    for (const DbfIndexDef& def : m_indexDefs) names.push_back(def.indexFile());
    for (const std::string& name : names)
        if (DbfIndexDef* def = m_indexDefs.find(name)) openIndexOfDef(*def);
}

void DbfTable::openIndexOfDef(DbfIndexDef& def) {
    const std::string fileName = completeIndexFileName(def.indexFile());
    if (dbf::index::findIndex(*m_dbfFile, fileName) != nullptr) return;
    const bool namesFile = namesIndexFile(fileName);
    std::error_code error;
    if (namesFile && std::filesystem::exists(fileName, error)) {
        openIndexFileNamed(fileName);
        return;
    }
    // A definition with a key makes its index (only an .mdx beside the production one cannot
    // be made from one definition).
    if (!def.sortField().empty() && !m_readOnly && !(namesFile && hasExtension(fileName, ".mdx"))) {
        if (namesFile) {
            dbf::index::createNdxIndex(*m_dbfFile, fileName, def.sortField(), (def.options() & ixUnique) != 0,
                                       progressRelay());
        } else {
            dbf::index::TagDefinition definition;
            definition.name = fileName;
            definition.expression = def.sortField();
            definition.options.unique = (def.options() & ixUnique) != 0;
            definition.options.descending = (def.options() & ixDescending) != 0;
            definition.options.forExpression = def.forExpression();
            dbf::index::addProductionTag(*m_dbfFile, definition, progressRelay());
        }
        return;
    }
    // Missing as a linked production index can be: the handler drops the definition (the
    // default) or keeps it, and then the table does not open.
    bool deleteLink = true;
    if (onIndexMissing) {
        const dbf::IndexMissingHandler handler = onIndexMissing;
        handler(deleteLink);
    }
    if (!deleteLink) throw SilentAbort();
    m_indexDefs.remove(def.indexFile());
}

void DbfTable::readIndexDefs() {
    if (!m_dbfFile) return;
    for (const dbf::IndexName& index : m_dbfFile->indexNames()) {
        const dbf::index::IndexTag* tag = dbf::index::findIndex(*m_dbfFile, index.name);
        if (tag == nullptr) continue;
        DbfIndexDef* def = findIndexDef(index.name);
        if (def == nullptr) {
            // An index file in the table's folder is known by its name alone.
            std::string name = index.name;
            if (namesIndexFile(name) && !m_absolutePath.empty() && name.starts_with(m_absolutePath))
                name.erase(0, m_absolutePath.size());
            def = &m_indexDefs.add(name);
            def->setTemporary(true);
        }
        def->setSortField(tag->expression());
        def->setOptions(optionsOf(tag->options()));
        def->setForExpression(tag->options().forExpression);
    }
}

void DbfTable::forgetIndexDefsOf(const dbf::IndexFile* file) {
    std::vector<std::string> names;
    for (const dbf::IndexName& index : m_dbfFile->indexNames())
        if (index.file == file) names.push_back(index.name);
    for (const std::string& name : names)
        if (const DbfIndexDef* def = findIndexDef(name)) m_indexDefs.remove(def->indexFile());
}

void DbfTable::removeTemporaryIndexDefs(bool allFiles) {
    std::vector<std::string> names;
    for (const DbfIndexDef& def : m_indexDefs)
        if (def.temporary() && (allFiles || !namesIndexFile(def.indexFile()))) names.push_back(def.indexFile());
    for (const std::string& name : names) m_indexDefs.remove(name);
}

}  // namespace dataset
