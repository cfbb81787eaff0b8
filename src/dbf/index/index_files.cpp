// Factory registration and the creation of index files for a table.
#include "dbf/index/index_files.h"

#include "dbf/file_names.h"

#include <algorithm>
#include <cctype>

namespace dbf::index {

namespace {

// A case-insensitive suffix test that compares from the ends backwards, so "TABLE.MDX" ends in
// ".mdx". A name shorter than the extension never matches. The casts to unsigned char keep
// std::tolower away from negative char values.
bool hasExtension(const std::string& fileName, const std::string& extension)
{
    if (fileName.size() < extension.size()) return false;
    return std::equal(extension.rbegin(), extension.rend(), fileName.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Hands a progress handler to an index file for one build and takes it back.
class ProgressLoan {
public:
    // Saves the file's current handler and installs progress. The destructor puts the saved one
    // back, also when the build throws, so the handler serves just one build.
    ProgressLoan(IndexFile& file, const ProgressEvent& progress) : m_file(file), m_previous(file.onProgress())
    {
        m_file.setOnProgress(progress);
    }
    ~ProgressLoan() { m_file.setOnProgress(m_previous); }
    ProgressLoan(const ProgressLoan&) = delete;
    ProgressLoan& operator=(const ProgressLoan&) = delete;

private:
    IndexFile& m_file;
    ProgressEvent m_previous;
};

}  // namespace

std::unique_ptr<IndexFile> makeIndexFile(DbfFile& table, const std::string& fileName)
{
    std::unique_ptr<IndexFile> file;
    // Any other name, including one with no extension, becomes an NdxFile.
    if (hasExtension(fileName, ".mdx")) file = std::make_unique<MdxFile>(table);
    else file = std::make_unique<NdxFile>(table);
    file->setFileName(fileName);
    file->setMode(table.mode());
    return file;
}

void installIndexFiles() { setIndexFileFactory(&makeIndexFile); }

NdxFile& createNdxIndex(DbfFile& table, const std::string& fileName, const std::string& expression, bool unique,
                        const ProgressEvent& progress)
{
    auto file = std::make_unique<NdxFile>(table);
    file->setFileName(fileName);
    file->setMode(table.mode());
    {
        // The inner scope ends the loan before the file goes to the table, which then holds it
        // with its earlier handler. If create throws, the unique_ptr destroys the file and the
        // table never receives it.
        ProgressLoan loan(*file, progress);
        file->create(expression, unique);
    }
    // The reference is taken before the move; the object itself stays where it is, now owned by
    // the table.
    NdxFile& result = *file;
    table.addIndexFile(std::move(file));
    return result;
}

NdxFile& openNdxIndex(DbfFile& table, const std::string& fileName)
{
    auto file = std::make_unique<NdxFile>(table);
    file->setFileName(fileName);
    file->setMode(table.mode());
    file->open();
    NdxFile& result = *file;
    table.addIndexFile(std::move(file));
    return result;
}

MdxFile& addProductionTag(DbfFile& table, const TagDefinition& definition, const ProgressEvent& progress)
{
    // An existing production index only gains the tag; index names are refreshed after addTag
    // returns.
    if (auto* mdx = dynamic_cast<MdxFile*>(table.mdxFile())) {
        ProgressLoan loan(*mdx, progress);
        mdx->addTag(definition);
        table.refreshIndexNames();
        return *mdx;
    }
    // A new production index, named after the table and linked from its header.
    auto mdx = std::make_unique<MdxFile>(table);
    mdx->setFileName(changeFileExt(table.fileName(), ".mdx"));
    mdx->setMode(table.mode());
    // Only a failure inside addTag closes and deletes the newly created file before rethrowing. An
    // aborted build therefore leaves no .mdx behind, and the table adopts nothing.
    mdx->create();
    try {
        ProgressLoan loan(*mdx, progress);
        mdx->addTag(definition);
    } catch (...) {
        mdx->close();
        mdx->deleteFile();
        throw;
    }
    MdxFile& result = *mdx;
    // The table adopts the file and links it only after the first tag is in place.
    table.adoptProductionIndex(std::move(mdx));
    return result;
}

bool deleteProductionTag(DbfFile& table, const std::string& name)
{
    auto* mdx = dynamic_cast<MdxFile*>(table.mdxFile());
    // False both when the table has no production index and when deleteTag finds no tag. Index
    // names are refreshed only on success.
    if (mdx == nullptr || !mdx->deleteTag(name)) return false;
    table.refreshIndexNames();
    return true;
}

TaggedIndexFile* findIndexFile(DbfFile& table, const std::string& indexName)
{
    for (IndexFile* file : table.indexFiles()) {
        auto* tagged = dynamic_cast<TaggedIndexFile*>(file);
        // Files that are not tagged and inactive files are skipped; the first match in the table's
        // order wins.
        if (tagged == nullptr || !tagged->active()) continue;
        // An .ndx file matches on an exact comparison of its file name. Any other file matches
        // when it holds a tag of that name.
        if (dynamic_cast<NdxFile*>(tagged) != nullptr ? tagged->fileName() == indexName : tagged->findTag(indexName) != nullptr)
            return tagged;
    }
    return nullptr;
}

IndexTag* findIndex(DbfFile& table, const std::string& indexName)
{
    TaggedIndexFile* file = findIndexFile(table, indexName);
    if (file == nullptr) return nullptr;
    // An .ndx holds a single index, which is returned; for other files the tag is looked up again
    // by name.
    if (auto* ndx = dynamic_cast<NdxFile*>(file)) return &ndx->tag();
    return file->findTag(indexName);
}

}  // namespace dbf::index
