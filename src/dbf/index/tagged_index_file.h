// What the two index file formats share: an index file of a table holding one or more tags,
// keeping every tag in step with the records (a tag that refuses a key undoes what the tags
// before it did, so the file is left as it was), and the guard around each access that, in
// the sharing modes, locks the file against other writers and re-reads what they may have
// changed.
//
// Whether anything changed is told by a generation number: every write of ours moves it on,
// and in the sharing modes so does any change of the file's size, times or link count on disk,
// so that headers are re-read, and cursors find their place again, only when they may have
// changed. A file whose times are too recent to tell a later change in the same clock tick
// apart counts as changed at every look. A file deleted or replaced under its name by another
// program is gone for this object: its tags count as removed.
#pragma once

#include "dbf/dbf_file.h"
#include "dbf/index/index_tag.h"
#include "dbf/index_file.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dbf::index {

// The mode that creates a file opened in `mode`, and the one that opens what a creating mode
// made. Raises DbfError for the read-only modes, which cannot create.
PagedFileMode creatingMode(PagedFileMode mode);
PagedFileMode openingMode(PagedFileMode mode);

class TaggedIndexFile : public IndexFile {
public:
    explicit TaggedIndexFile(DbfFile& table) : m_table(table) {}
    ~TaggedIndexFile() override;

    DbfFile& table() const { return m_table; }
    // The tags in the file's order.
    virtual std::vector<IndexTag*> tags() = 0;
    IndexTag* findTag(const std::string& name);

    bool forceClose() const override { return false; }
    void checkInsert(int recNo, const char* record) override;
    void checkUpdate(int recNo, const char* oldRecord, const char* newRecord) override;
    void insert(int recNo, const char* record) override;
    void remove(int recNo, const char* record) override;
    void update(int recNo, const char* oldRecord, const char* newRecord) override;
    // Deleted records keep their keys (a key expression that looks at DELETED() sees the
    // change through update()), so these change nothing.
    void recordDeleted(int recNo, const char* record) override;
    void recordRecalled(int recNo, const char* record) override;

    void openFile() override;
    void closeFile() override;
    void writeRecord(int recNo, const void* buffer) override;
    void writeHeader() override;

    // Moves on whenever the file may have changed since the last call (see above).
    std::uint64_t generation();
    // Moves on with the changes known for sure: our writes, a change the file's times show,
    // and their settling. Between two of them, while the file is still unsettled, nothing but
    // a write in the same clock tick can have changed it.
    std::uint64_t changes() const { return m_changes; }
    // Another program deleted the file (nothing is left to keep in step) or put another file
    // in its place; found by generation().
    bool deletedElsewhere() const { return m_fate == Fate::deleted; }
    bool replacedElsewhere() const { return m_fate == Fate::replaced; }

    // Holds the file for one access: re-reads the headers in the sharing modes and, for a
    // change, takes the file's update lock (released when the guard goes).
    class Access {
    public:
        Access(TaggedIndexFile& file, bool change);
        ~Access();
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;
        // The file's generation and count of changes when the access began.
        std::uint64_t generation() const { return m_generation; }
        std::uint64_t changes() const { return m_changes; }

    private:
        TaggedIndexFile& m_file;
        bool m_change = false;
        bool m_locked = false;
        std::uint64_t m_generation = 0;
        std::uint64_t m_changes = 0;
    };

protected:
    // Re-reads the file header and the tag headers from the file. A tag that is no longer
    // there, or no longer the same, is kept alive but marked removed until the file closes, for
    // the cursors that still hold it.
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
    enum class Fate { present, deleted, replaced };
    struct DiskState {
        off_t size = 0;
        std::timespec modified{};
        std::timespec changed{};
        nlink_t links = 0;
    };

    void finishChangeQuietly();
    bool onDisk() const;
    std::optional<DiskState> readDiskState() const;
    void stopWatching();
    void noteChange();

    DbfFile& m_table;
    std::uint64_t m_generation = 1;
    std::uint64_t m_changes = 1;
    std::uint64_t m_headersRead = 0;
    // A descriptor of our own on the file, to look at it cheaply (its times, size and links).
    int m_watch = -1;
    std::optional<DiskState> m_disk;
    bool m_settled = false;
    Fate m_fate = Fate::present;
};

}  // namespace dbf::index
