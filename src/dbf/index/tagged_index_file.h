// What the two index file formats share: an index file of a table holding one or more tags,
// keeping every tag in step with the records (a tag that refuses a key undoes what the tags
// before it did, so the file is left as it was), and the guard around each access that, in
// the sharing modes, locks the file against other writers and re-reads what they may have
// changed.
#pragma once

#include "dbf/dbf_file.h"
#include "dbf/index/index_tag.h"
#include "dbf/index_file.h"

#include <vector>

namespace dbf::index {

// The mode that creates a file opened in `mode`, and the one that opens what a creating mode
// made. Raises DbfError for the read-only modes, which cannot create.
PagedFileMode creatingMode(PagedFileMode mode);
PagedFileMode openingMode(PagedFileMode mode);

class TaggedIndexFile : public IndexFile {
public:
    explicit TaggedIndexFile(DbfFile& table) : m_table(table) {}

    DbfFile& table() const { return m_table; }
    // The tags in the file's order.
    virtual std::vector<IndexTag*> tags() = 0;
    IndexTag* findTag(const std::string& name);

    bool forceClose() const override { return false; }
    void insert(int recNo, const char* record) override;
    void remove(int recNo, const char* record) override;
    void update(int recNo, const char* oldRecord, const char* newRecord) override;
    // Deleted records keep their keys (a key expression that looks at DELETED() sees the
    // change through update()), so these change nothing.
    void recordDeleted(int recNo, const char* record) override;
    void recordRecalled(int recNo, const char* record) override;

    // Holds the file for one access: re-reads the headers in the sharing modes and, for a
    // change, takes the file's update lock (released when the guard goes).
    class Access {
    public:
        Access(TaggedIndexFile& file, bool change);
        ~Access();
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

    private:
        TaggedIndexFile& m_file;
        bool m_locked = false;
    };

protected:
    // Re-reads the file header and the tag headers from the file.
    virtual void refreshHeaders() = 0;
    // Called after keys changed, while the access still holds the file.
    virtual void finishChange() {}
    [[noreturn]] void damaged(const std::string& problem) const;
    // Reports a build to the file's progress handler (none without one); a handler that aborts
    // ends the build with a silent abort.
    BuildProgress buildProgress();
    // Raises DbfError when the file is not open.
    void checkActive() const;

private:
    void finishChangeQuietly();

    DbfFile& m_table;
};

}  // namespace dbf::index
