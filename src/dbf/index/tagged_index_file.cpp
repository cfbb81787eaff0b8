// Key maintenance across the tags of an index file, with undo, and the access guard.
#include "dbf/index/tagged_index_file.h"

#include "dbf/paged_file_stream.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbf::index {

PagedFileMode creatingMode(PagedFileMode mode)
{
    switch (mode) {
    case pfMemoryCreate:
    case pfMemoryOpen: return pfMemoryCreate;
    case pfExclusiveCreate:
    case pfExclusiveOpen: return pfExclusiveCreate;
    case pfReadWriteCreate:
    case pfReadWriteOpen: return pfReadWriteCreate;
    case pfNone:
    case pfReadOnly: break;
    }
    throw DbfError("An index file cannot be created for a table opened read-only.");
}

PagedFileMode openingMode(PagedFileMode mode)
{
    switch (mode) {
    case pfMemoryCreate: return pfMemoryOpen;
    case pfExclusiveCreate: return pfExclusiveOpen;
    case pfReadWriteCreate: return pfReadWriteOpen;
    default: return mode;
    }
}

IndexTag* TaggedIndexFile::findTag(const std::string& name)
{
    for (IndexTag* tag : tags()) {
        const std::string& own = tag->name();
        if (own.size() == name.size() &&
            std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            }))
            return tag;
    }
    return nullptr;
}

BuildProgress TaggedIndexFile::buildProgress()
{
    if (!onProgress()) return {};
    return [this](int position, int max) {
        static const std::string message = "Indexing records";
        doProgress(position, max, message);
    };
}

void TaggedIndexFile::damaged(const std::string& problem) const
{
    throw DbfInvalidIndexError("Index file \"" + fileName() + "\" is damaged: " + problem + ".");
}

void TaggedIndexFile::checkActive() const
{
    if (!active()) throw DbfError("Index file \"" + fileName() + "\" is not open.");
}

TaggedIndexFile::Access::Access(TaggedIndexFile& file, bool change) : m_file(file), m_change(change)
{
    file.checkActive();
    if (change && file.isSharedAccess()) {
        if (!file.lockPage(0, true))
            throw DbfError("Index file \"" + file.fileName() + "\" is locked by another program.");
        m_locked = true;
    }
    m_generation = file.generation();
    m_changes = file.m_changes;
    if (file.isSharedAccess()) {
        try {
            const std::uint64_t generation = m_generation;
            if (file.replacedElsewhere())
                throw DbfInvalidIndexError("Index file \"" + file.fileName() +
                                           "\" was replaced by another program; close it and open it again.");
            if (!file.deletedElsewhere() && generation != file.m_headersRead) {
                file.refreshHeaders();
                file.m_headersRead = generation;
            }
        } catch (...) {
            if (m_locked) file.unlockPage(0);
            throw;
        }
    }
}

TaggedIndexFile::Access::~Access()
{
    if (m_change) m_file.noteChange();
    if (m_locked) m_file.unlockPage(0);
}

// ---- telling changes apart

namespace {

// How long after its last modification a file's times can be trusted to change with the next
// write. Where they carry fractions of a second the file system's clock ticks every few
// milliseconds; where they do not it may tick every two seconds (FAT).
constexpr std::int64_t kSettleFineNs = 100'000'000;
constexpr std::int64_t kSettleCoarseNs = 3'000'000'000;

std::int64_t nanoseconds(const std::timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool sameTime(const std::timespec& a, const std::timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool TaggedIndexFile::onDisk() const { return dynamic_cast<const PagedFileStream*>(stream()) != nullptr; }

TaggedIndexFile::~TaggedIndexFile() { stopWatching(); }

std::optional<TaggedIndexFile::DiskState> TaggedIndexFile::readDiskState() const
{
    struct stat info {};
    if (m_watch < 0 || ::fstat(m_watch, &info) != 0) return std::nullopt;
    return DiskState{info.st_size, info.st_mtim, info.st_ctim, info.st_nlink};
}

void TaggedIndexFile::stopWatching()
{
    if (m_watch >= 0) ::close(m_watch);
    m_watch = -1;
    m_disk.reset();
}

void TaggedIndexFile::openFile()
{
    IndexFile::openFile();
    noteChange();
    m_fate = Fate::present;
    m_settled = false;
    stopWatching();
    if (onDisk()) {
        m_watch = ::open(fileName().c_str(), O_RDONLY | O_CLOEXEC);
        m_disk = readDiskState();
    }
}

void TaggedIndexFile::closeFile()
{
    IndexFile::closeFile();
    noteChange();
    stopWatching();
}

void TaggedIndexFile::writeRecord(int recNo, const void* buffer)
{
    noteChange();
    IndexFile::writeRecord(recNo, buffer);
}

void TaggedIndexFile::writeHeader()
{
    noteChange();
    IndexFile::writeHeader();
}

void TaggedIndexFile::noteChange()
{
    ++m_generation;
    ++m_changes;
}

std::uint64_t TaggedIndexFile::generation()
{
    if (!m_disk || !isSharedAccess() || m_fate == Fate::replaced) return m_generation;
    if (m_fate == Fate::deleted) {
        // A file made anew under the name is another index, which our writes would miss.
        struct stat info {};
        if (::stat(fileName().c_str(), &info) == 0) {
            m_fate = Fate::replaced;
            noteChange();
        }
        return m_generation;
    }
    const std::optional<DiskState> now = readDiskState();
    if (!now) {
        // Not known now (a network share that did not answer): count it as changed.
        noteChange();
        return m_generation;
    }
    if (now->links == 0) {
        // No name leads to our file any more: deleted, or another file was put in its place.
        struct stat info {};
        m_fate = ::stat(fileName().c_str(), &info) == 0 ? Fate::replaced : Fate::deleted;
        for (IndexTag* tag : tags()) tag->markRemoved();
        noteChange();
        return m_generation;
    }
    const bool changed = now->size != m_disk->size || !sameTime(now->modified, m_disk->modified) ||
                         !sameTime(now->changed, m_disk->changed);
    // A settled file that did not change stays settled: time only moves on.
    if (!changed && m_settled) return m_generation;
    std::timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const std::int64_t settle = now->modified.tv_nsec != 0 ? kSettleFineNs : kSettleCoarseNs;
    m_settled = nanoseconds(clock) - nanoseconds(now->modified) > settle;
    m_disk = now;
    // Unsettled, every look is a new generation; a change is counted when the times show one,
    // and once more when they settle (a write in the last tick shows only then).
    ++m_generation;
    if (changed || m_settled) ++m_changes;
    return m_generation;
}

void TaggedIndexFile::checkInsert(int recNo, const char* record)
{
    Access access(*this, false);
    if (deletedElsewhere()) return;
    for (IndexTag* tag : tags()) tag->checkInsert(static_cast<std::uint32_t>(recNo), record);
}

void TaggedIndexFile::checkUpdate(int recNo, const char* oldRecord, const char* newRecord)
{
    Access access(*this, false);
    if (deletedElsewhere()) return;
    for (IndexTag* tag : tags()) tag->checkUpdate(static_cast<std::uint32_t>(recNo), oldRecord, newRecord);
}

void TaggedIndexFile::insert(int recNo, const char* record)
{
    Access access(*this, true);
    if (deletedElsewhere()) return;  // nothing left on disk to keep in step
    const std::vector<IndexTag*> all = tags();
    const auto r = static_cast<std::uint32_t>(recNo);
    // Every tag is asked first: one that refuses after another split a page would leave the
    // file changed even once the key is taken out again.
    for (IndexTag* tag : all) tag->checkInsert(r, record);
    std::size_t done = 0;
    try {
        for (; done < all.size(); ++done) all[done]->insertRecord(r, record);
        finishChange();
    } catch (...) {
        for (std::size_t i = 0; i < done; ++i) {
            try {
                all[i]->removeRecord(r, record);
            } catch (...) {
                // The first failure is the one to report.
            }
        }
        finishChangeQuietly();
        throw;
    }
}

void TaggedIndexFile::remove(int recNo, const char* record)
{
    Access access(*this, true);
    if (deletedElsewhere()) return;
    for (IndexTag* tag : tags()) tag->removeRecord(static_cast<std::uint32_t>(recNo), record);
    finishChange();
}

void TaggedIndexFile::update(int recNo, const char* oldRecord, const char* newRecord)
{
    Access access(*this, true);
    if (deletedElsewhere()) return;
    const std::vector<IndexTag*> all = tags();
    const auto r = static_cast<std::uint32_t>(recNo);
    for (IndexTag* tag : all) tag->checkUpdate(r, oldRecord, newRecord);
    std::size_t done = 0;
    try {
        for (; done < all.size(); ++done) all[done]->updateRecord(r, oldRecord, newRecord);
        finishChange();
    } catch (...) {
        for (std::size_t i = 0; i < done; ++i) {
            try {
                all[i]->updateRecord(r, newRecord, oldRecord);
            } catch (...) {
            }
        }
        finishChangeQuietly();
        throw;
    }
}

void TaggedIndexFile::finishChangeQuietly()
{
    try {
        finishChange();
    } catch (...) {
    }
}

void TaggedIndexFile::recordDeleted(int, const char*) {}
void TaggedIndexFile::recordRecalled(int, const char*) {}

}  // namespace dbf::index
