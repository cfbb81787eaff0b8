// What the table file requires of an index file (.mdx production index, .ndx): opening with the
// table, keeping keys in step when records are appended, rewritten, deleted and recalled, undoing
// a change that a later index refused, rebuilding, and being recreated on a restructured copy.
// The index layer implements it and registers a factory; without one, a table whose production
// index exists is refused on open rather than written with the index left stale.
#pragma once

#include "dbf/dbf_error.h"
#include "dbf/paged_file.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dbf {

class DbfFile;

// A damaged index file.
class DbfInvalidIndexError : public DbfError {
public:
    using DbfError::DbfError;
};

// An index or filter expression that does not parse.
class ExpressionParserError : public DbfError {
public:
    using DbfError::DbfError;
};

class IndexFile : public PagedFile {
public:
    // Opens the file (created with the table's mode); raises DbfInvalidIndexError or
    // ExpressionParserError for a damaged file.
    virtual void open() = 0;
    virtual void close() = 0;
    // The names of the indexes (tags) the file holds.
    virtual std::vector<std::string> indexNames() const = 0;
    // The open could not complete; the table forgets this index.
    virtual bool forceClose() const = 0;

    // Record recNo was appended: insert its key. A refused key raises the index's own error; a
    // failed write sets writeError().
    virtual void insert(int recNo, const char* record) = 0;
    // Raise the error insert() or update() would raise for a key the index refuses, and write
    // nothing: the table asks every index before it changes any, so that a refused record leaves
    // each index file as it was.
    virtual void checkInsert(int recNo, const char* record) { (void)recNo, (void)record; }
    virtual void checkUpdate(int recNo, const char* oldRecord, const char* newRecord)
    {
        (void)recNo, (void)oldRecord, (void)newRecord;
    }
    // Takes a key inserted by insert() out again.
    virtual void remove(int recNo, const char* record) = 0;
    // Record recNo changed from oldRecord to newRecord; update(recNo, new, old) undoes it.
    virtual void update(int recNo, const char* oldRecord, const char* newRecord) = 0;
    virtual void recordDeleted(int recNo, const char* record) = 0;
    virtual void recordRecalled(int recNo, const char* record) = 0;
    // Rebuilds every index from the table.
    virtual void regenerate() = 0;
    // The same indexes, empty, for the restructured copy `table`, in a file named fileName.
    virtual std::unique_ptr<IndexFile> createCopyFor(DbfFile& table, const std::string& fileName) = 0;
    // The file is about to be moved to newFileName together with its table.
    virtual void prepareRename(const std::string& newFileName) = 0;
};

// Makes the index file object for an index file of a table (opened afterwards by the table).
using IndexFileFactory =
    std::function<std::unique_ptr<IndexFile>(DbfFile& table, const std::string& fileName)>;

void setIndexFileFactory(IndexFileFactory factory);
const IndexFileFactory& indexFileFactory();

}  // namespace dbf
