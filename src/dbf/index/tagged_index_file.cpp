// Key maintenance across the tags of an index file, with undo, and the access guard.
#include "dbf/index/tagged_index_file.h"

#include <algorithm>
#include <cctype>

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

TaggedIndexFile::Access::Access(TaggedIndexFile& file, bool change) : m_file(file)
{
    file.checkActive();
    if (change && file.isSharedAccess()) {
        if (!file.lockPage(0, true))
            throw DbfError("Index file \"" + file.fileName() + "\" is locked by another program.");
        m_locked = true;
    }
    if (file.isSharedAccess()) {
        try {
            file.refreshHeaders();
        } catch (...) {
            if (m_locked) file.unlockPage(0);
            throw;
        }
    }
}

TaggedIndexFile::Access::~Access()
{
    if (m_locked) m_file.unlockPage(0);
}

void TaggedIndexFile::insert(int recNo, const char* record)
{
    Access access(*this, true);
    const std::vector<IndexTag*> all = tags();
    const auto r = static_cast<std::uint32_t>(recNo);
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
    for (IndexTag* tag : tags()) tag->removeRecord(static_cast<std::uint32_t>(recNo), record);
    finishChange();
}

void TaggedIndexFile::update(int recNo, const char* oldRecord, const char* newRecord)
{
    Access access(*this, true);
    const std::vector<IndexTag*> all = tags();
    const auto r = static_cast<std::uint32_t>(recNo);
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
