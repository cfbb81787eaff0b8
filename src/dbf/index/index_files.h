// The index layer's entry points for the table and the dataset: registering the index file
// factory with the engine, creating and opening .ndx files, and creating and dropping tags of
// a table's production .mdx file.
#pragma once

#include "dbf/dbf_file.h"
#include "dbf/index/mdx_file.h"
#include "dbf/index/ndx_file.h"

#include <string>

namespace dbf::index {

// Lets the engine open tables whose header links a production index (and .ndx files named
// in its index list). Call once before tables are opened; calling again does no harm.
void installIndexFiles();

// The index file object for a file of the table: MdxFile for ".mdx" (any case), NdxFile
// otherwise; named fileName, in the table's mode, not yet opened.
std::unique_ptr<IndexFile> makeIndexFile(DbfFile& table, const std::string& fileName);

// Creates fileName as an .ndx file of the key expression, fills it from the table and adds it
// to the table's indexes, which then keep it in step. progress hears how far the build has
// read; when it aborts, no file is left.
NdxFile& createNdxIndex(DbfFile& table, const std::string& fileName, const std::string& expression,
                        bool unique = false, const ProgressEvent& progress = {});
// Opens an existing .ndx file and adds it to the table's indexes.
NdxFile& openNdxIndex(DbfFile& table, const std::string& fileName);

// Adds a tag to the table's production index, creating the .mdx file (and the header's link to
// it) when the table has none. progress as for createNdxIndex: an aborted build adds no tag.
MdxFile& addProductionTag(DbfFile& table, const TagDefinition& definition, const ProgressEvent& progress = {});
// Removes a tag from the table's production index; false when there is no such tag.
bool deleteProductionTag(DbfFile& table, const std::string& name);

// The index file of the table that holds an index (a tag name or an .ndx file name), and the
// index itself; nullptr when there is none.
TaggedIndexFile* findIndexFile(DbfFile& table, const std::string& indexName);
IndexTag* findIndex(DbfFile& table, const std::string& indexName);

}  // namespace dbf::index
