// Packing and restructuring: the table is rebuilt into a temporary file beside it, which is
// completely written and flushed to disk before it replaces the table in one rename. Until that
// moment the table is untouched, so a failure (a full disk, an abort) leaves it exactly as it
// was, and the temporary file is removed.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/dbf_messages.h"
#include "dbf/file_names.h"
#include "dbf/stream.h"
#include "dbf/table_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

namespace dbf {

namespace {

// Which bytes of an old record go where in the new one, per target field.
struct FieldCopy {
    int target;  // field index in the new table
    int source;  // field index in the old table
    int sourceOffset;
    int targetOffset;
    int width;
};

bool isNumeric(char type) { return type == 'N' || type == 'F'; }

FieldCopy planCopy(const DbfFieldDef& source, const DbfFieldDef& target, int targetIndex,
                   int sourceIndex)
{
    FieldCopy copy{targetIndex, sourceIndex, source.offset(), target.offset(), 0};
    if (isNumeric(target.nativeFieldType())) {
        // Integer parts (which include the point) end at the same byte.
        const int sourceDecimals = isNumeric(source.nativeFieldType()) ? source.precision() : 0;
        const int targetDecimals = target.precision();
        const int sourceInteger = source.size() - sourceDecimals;
        const int targetInteger = target.size() - targetDecimals;
        int width = std::min(sourceInteger, targetInteger) + std::min(sourceDecimals, targetDecimals);
        if ((sourceDecimals > 0) != (targetDecimals > 0)) --width;
        copy.width = std::max(width, 0);
        if (sourceInteger > targetInteger) copy.sourceOffset += sourceInteger - targetInteger;
        else copy.targetOffset += targetInteger - sourceInteger;
    } else {
        copy.width = std::min(source.size(), target.size());
    }
    // Never outside either field.
    copy.width = std::min({copy.width, source.offset() + source.size() - copy.sourceOffset,
                           target.offset() + target.size() - copy.targetOffset});
    copy.width = std::max(copy.width, 0);
    return copy;
}

// Whether width bytes at offset lie inside a record of recordSize bytes (past its deletion flag).
bool fitsIn(int offset, int width, int recordSize)
{
    return offset >= 1 && width >= 0 && static_cast<long>(offset) + width <= recordSize;
}

// Whether the plan copies every byte of the old record to the same place in a new record of the
// same size, field by field of one type: the new record is then the old one as it is, and is
// copied whole. Tables whose fields move, change or have padding after them go field by field.
bool copiesRecordWhole(const std::vector<FieldCopy>& plan, const DbfFieldDefs& source,
                       const DbfFieldDefs& target, int sourceSize, int targetSize)
{
    if (sourceSize != targetSize || sourceSize <= 0) return false;
    std::vector<bool> covered(static_cast<std::size_t>(targetSize), false);
    covered[0] = true;  // the deletion flag
    for (const FieldCopy& c : plan) {
        const DbfFieldDef& from = source[c.source];
        const DbfFieldDef& to = target[c.target];
        if (c.sourceOffset != c.targetOffset || from.nativeFieldType() != to.nativeFieldType() ||
            from.size() != to.size() || from.precision() != to.precision())
            return false;
        std::fill_n(covered.begin() + c.targetOffset, c.width, true);
    }
    return std::find(covered.begin(), covered.end(), false) == covered.end();
}

// Records are read and written a block at a time, in runs of about a megabyte: few system calls,
// and each a large sequential transfer.
constexpr std::int64_t kCopyBlockBytes = 1 << 20;
// The rebuilt file is handed to the disk in steps of this many bytes as it is written, so that
// the sync before the replacement finds most of it written already.
constexpr std::int64_t kWriteBackStep = 4 << 20;

void removeFile(const std::string& name)
{
    if (!name.empty()) ::unlink(name.c_str());
}

// The first free numbered name for the rebuilt table ("DSKWOR00_1.DBF") whose memo file name is
// free as well.
std::string freeTableName(const std::string& tableName, const std::string& memoExtension)
{
    const std::string stem = changeFileExt(tableName, "");
    const std::string extension = tableName.substr(stem.size());
    for (int n = 1;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + extension;
        if (!fileExists(candidate) && !fileExists(findSiblingFile(candidate, memoExtension))) return candidate;
    }
}

}  // namespace

void DbfFile::checkFieldsReadWhole(const DbfFieldDefs& target) const
{
    // A field whose type reads another width than the file stores (an integer field declared
    // 2 bytes wide, a numeric field of 25) cannot be copied as it is: its value as read is not
    // the bytes the file holds.
    for (int i = 0; i < target.count(); ++i) {
        const int from = target[i].copyFrom();
        if (from < 0 || from >= m_fieldDefs.count() || from >= static_cast<int>(m_storedSizes.size())) continue;
        const DbfFieldDef& def = m_fieldDefs[from];
        const int stored = m_storedSizes[static_cast<std::size_t>(from)];
        if (stored != def.size())
            throw DbfError("Cannot rebuild the table: field \"" + def.fieldName() + "\" is stored " +
                           std::to_string(stored) + " bytes wide, but its type " + def.nativeFieldType() +
                           " is read " + std::to_string(def.size()) + " bytes wide.");
    }
}

void DbfFile::restructureTable(DbfFieldDefs* newDefs, bool pack)
{
    if (recordSize() <= 0 || (newDefs == nullptr && !pack)) return;
    checkExclusiveAccess();
    // Whatever this object still holds back goes to the file first, so that the table on disk
    // is complete before the copy is made from it.
    flushRecordCount();
    flush();

    const bool inMemory = isMemoryMode();
    const std::string memoExtension = m_dbfVersion == xFoxPro ? ".fpt" : ".dbt";
    const std::string tempName = inMemory ? std::string() : freeTableName(fileName(), memoExtension);
    // A pack rebuilds the table's own fields: a copy of their definitions, each naming its
    // source, so that the table's definitions keep the offsets the stored records have.
    DbfFieldDefs ownFields;
    if (newDefs == nullptr) ownFields.assign(m_fieldDefs);
    DbfFieldDefs& target = newDefs != nullptr ? *newDefs : ownFields;
    checkFieldsReadWhole(target);
    for (int i = 0; i < target.count(); ++i) {
        const int from = target[i].copyFrom();
        if (from >= 0 && from < m_fieldDefs.count()) target[i].setAutoInc(m_fieldDefs[from].autoInc());
    }
    const bool oldMemoPresent = m_memoFile && !m_memoFile->isNull();

    // The temporary files are written down before they exist, so that a rebuild killed before
    // it replaced the table leaves nothing behind for long: the next open removes them.
    std::vector<std::string> indexCopyNames;
    for (const auto& index : m_indexFiles)
        indexCopyNames.push_back(inMemory ? std::string() : freeNumberedFileName(index->fileName()));
    std::optional<RebuildJournal> journal;
    if (!inMemory) {
        std::vector<std::string> temporaries{tempName, changeFileExt(tempName, memoExtension)};
        for (const std::string& name : indexCopyNames)
            if (std::filesystem::path(name).parent_path() == std::filesystem::path(tempName).parent_path())
                temporaries.push_back(name);
        journal.emplace(fileName(), temporaries);
    }

    auto copy = std::make_unique<DbfFile>();
    copy->setFileName(tempName);
    copy->setAutoCreate(true);
    copy->setMode(inMemory ? pfMemoryCreate : pfExclusiveCreate);
    copy->onIndexMissing = onIndexMissing;
    copy->onLocaleError = onLocaleError;
    copy->setDbfVersion(m_dbfVersion);
    copy->m_levelFourMemo = m_dbfVersion == xBaseIII && memoLevel() != xBaseIII;
    copy->setFileLangId(m_fileLangId);
    copy->setDateTimeHandling(m_dateTimeHandling);

    int written = 0;
    std::vector<char> image;
    std::vector<char> memoImage;
    try {
        copy->open();
        const int memoBlockSize = oldMemoPresent && m_memoFile->recordSize() > 0 ? m_memoFile->recordSize() : 512;
        copy->finishCreate(target, memoBlockSize);
        // The copy's records go to the file in blocks (writeRecords), never through its window.
        if (m_memoFile && !oldMemoPresent && copy->m_memoFile && !copy->m_memoFile->isNull()) {
            // The old memo file is missing: the copy keeps the block numbers as they are and stays
            // without a memo file too, rather than getting an empty one they would point into.
            const std::string unused = copy->m_memoFile->fileName();
            copy->m_memoFile->close();
            copy->m_memoFile = std::make_unique<NullMemoFile>(copy.get());
            if (!inMemory) removeFile(unused);
        }

        // Where the layout changes, records are copied field by field: the rebuilt layout has no
        // padding after the fields, and its offsets follow the definitions, not the old file's.
        std::vector<FieldCopy> plan;
        for (int i = 0; i < target.count() && i < copy->m_fieldDefs.count(); ++i) {
            const int from = target[i].copyFrom();
            if (from < 0 || from >= m_fieldDefs.count()) continue;
            plan.push_back(planCopy(m_fieldDefs[from], copy->m_fieldDefs[i], i, from));
            const FieldCopy& c = plan.back();
            if (!fitsIn(c.sourceOffset, c.width, recordSize()) || !fitsIn(c.targetOffset, c.width, copy->recordSize()))
                throw DbfError("Cannot rebuild the table: field \"" + m_fieldDefs[from].fieldName() +
                               "\" does not fit its record.");
        }
        const bool copyMemos = oldMemoPresent && copy->m_memoFile && !copy->m_memoFile->isNull();

        for (std::size_t i = 0; i < m_indexFiles.size(); ++i) {
            const auto& index = m_indexFiles[i];
            copy->m_indexFiles.push_back(index->createCopyFor(*copy, indexCopyNames[i]));
            if (index.get() == m_mdxFile) copy->m_mdxFile = copy->m_indexFiles.back().get();
        }
        // The rebuilt table keeps its link to the production index that moves in with it.
        if (copy->m_mdxFile != nullptr && copy->headerSize() > kMdxFlagOffset) {
            copy->header()[kMdxFlagOffset] = 1;
            copy->writeHeader();
        }

        const bool whole = copiesRecordWhole(plan, m_fieldDefs, copy->m_fieldDefs, recordSize(), copy->recordSize());
        const auto oldSize = static_cast<std::size_t>(recordSize());
        const auto newSize = static_cast<std::size_t>(copy->recordSize());
        const int perBlock = static_cast<int>(
            std::max<std::int64_t>(1, kCopyBlockBytes / static_cast<std::int64_t>(std::max(oldSize, newSize))));
        std::vector<char> oldRecords(oldSize * static_cast<std::size_t>(perBlock));
        std::vector<char> newRecords(newSize * static_cast<std::size_t>(perBlock));
        std::string memo;
        const std::string progressMessage(messages::kPackingRecords);
        copy->batchStart();
        const int max = recordCount();
        const std::int64_t firstRecordOffset = copy->calcPageOffset(1);
        std::int64_t handedToDisk = 0;
        if (pack) doProgress(0, max, progressMessage);
        for (int done = 0, count = 0; done < max; done += count) {
            const int first = done + 1;
            count = std::min(perBlock, max - done);
            if (readRecords(first, count, oldRecords.data()) < count)
                throw PagedFileError(std::string(messages::kReadFailed));
            int kept = 0;
            for (int k = 0; k < count; ++k) {
                const char* oldRecord = oldRecords.data() + oldSize * static_cast<std::size_t>(k);
                if (!(pack && oldRecord[0] == '*')) {
                    char* newRecord = newRecords.data() + newSize * static_cast<std::size_t>(kept++);
                    if (whole) {
                        std::memcpy(newRecord, oldRecord, oldSize);
                    } else {
                        copy->initRecord(newRecord);
                        newRecord[0] = oldRecord[0];
                        for (const FieldCopy& c : plan) {
                            if (copyMemos && copy->m_fieldDefs[c.target].storesInMemoFile()) continue;
                            std::memcpy(newRecord + c.targetOffset, oldRecord + c.sourceOffset,
                                        static_cast<std::size_t>(c.width));
                        }
                    }
                    if (copyMemos) {
                        // Each memo of the record is copied into the new memo file, where it gets
                        // its new block number.
                        for (int t = 0; t < copy->m_fieldDefs.count(); ++t) {
                            if (!copy->m_fieldDefs[t].storesInMemoFile()) continue;
                            const int source = target[t].copyFrom();
                            if (source < 0 || source >= m_fieldDefs.count() ||
                                !m_fieldDefs[source].storesInMemoFile())
                                continue;
                            std::int32_t block = 0;
                            memo.clear();
                            if (getFieldData(source, ftInteger, oldRecord, &block, false) && block > 0)
                                m_memoFile->readMemo(block, memo);
                            int newBlock = 0;
                            copy->m_memoFile->writeMemo(newBlock, 0, memo);
                            copy->setFieldData(t, ftInteger, newBlock > 0 ? &newBlock : nullptr, newRecord, false);
                        }
                    }
                    ++written;
                    for (auto& index : copy->m_indexFiles) index->insert(written, newRecord);
                }
                if (pack) doProgress(first + k, max, progressMessage);
            }
            copy->writeRecords(written - kept + 1, kept, newRecords.data());
            const std::int64_t end = copy->offsetAfterPage(written) - firstRecordOffset;
            if (end - handedToDisk >= kWriteBackStep) {
                copy->stream()->startWriteBack(firstRecordOffset + handedToDisk, end - handedToDisk);
                handedToDisk = end;
            }
        }
        // The copy is made complete (count, end-of-file byte, date) and durable before it
        // replaces anything.
        copy->m_recordCountDirty = true;
        copy->batchUpdate();
        copy->flush();
        copy->batchFinish();
        if (copy->m_memoFile) copy->m_memoFile->flush();
        if (inMemory) {
            const auto* memory = dynamic_cast<MemoryStream*>(copy->stream());
            if (memory != nullptr) image = memory->data();
            if (copy->m_memoFile && !copy->m_memoFile->isNull()) {
                const auto* memoMemory = dynamic_cast<MemoryStream*>(copy->memoStream());
                if (memoMemory != nullptr) memoImage = memoMemory->data();
            }
        } else {
            // The replacement will drop the old file's pages from the cache, work for the
            // processor alone; it is done now, beside the wait for the disk.
            std::jthread dropOldPages([this] { stream()->dropCachedPages(); });
            copy->stream()->sync();
            if (copy->m_memoFile && !copy->m_memoFile->isNull()) copy->m_memoFile->stream()->sync();
        }
    } catch (...) {
        std::vector<std::string> leftovers{tempName};
        for (const auto& index : copy->m_indexFiles) leftovers.push_back(index->fileName());
        if (copy->m_memoFile && !copy->m_memoFile->isNull()) leftovers.push_back(copy->m_memoFile->fileName());
        try {
            copy->close();
        } catch (...) {
        }
        copy.reset();
        if (!inMemory)
            for (const std::string& name : leftovers) removeFile(name);
        throw;
    }

    setBufferAhead(false);
    std::vector<std::string> indexNames;
    for (const auto& index : m_indexFiles) indexNames.push_back(index->fileName());
    const std::string tableName = fileName();
    const std::string oldMemoName = oldMemoPresent ? m_memoFile->fileName() : std::string();
    close();
    if (inMemory) {
        copy->close();
        stream()->setSize(0);
        stream()->writeAt(image.data(), image.size(), 0);
        if (oldMemoPresent || !memoImage.empty()) {
            memoStream()->setSize(0);
            if (!memoImage.empty()) memoStream()->writeAt(memoImage.data(), memoImage.size(), 0);
        }
        setMode(pfMemoryOpen);
    } else {
        const std::string tempMemo =
            copy->m_memoFile && !copy->m_memoFile->isNull() ? copy->m_memoFile->fileName() : std::string();
        const bool newKeepsMemos = copy->keepsMemos();
        try {
            copy->rename(tableName, indexNames, newDefs == nullptr);
        } catch (...) {
            // Before the replacement was decided nothing has changed: the rebuilt files go. After
            // it, they are the ones to keep, and opening finishes the replacement.
            if (!replacementDecided(tableName)) {
                removeFile(tempName);
                removeFile(tempMemo);
            }
            disableForceCreate();
            try {
                open();
            } catch (...) {
            }
            throw;
        }
        // A memo file that no field of the new table refers to any more goes (restructuring kept
        // it in the numbered backup).
        if (!newKeepsMemos && !oldMemoName.empty()) removeFile(oldMemoName);
        journal->finish();
    }
    disableForceCreate();
    open();
    setRecordCount(written);
    m_recordCountDirty = true;
    batchUpdate();
    regenerateIndexes();
}

void DbfFile::rename(const std::string& destFileName,
                     const std::vector<std::string>& newIndexFileNames, bool deleteFiles)
{
    const std::string memoExtension = m_dbfVersion == xFoxPro ? ".fpt" : ".dbt";
    std::vector<std::string> ownIndexNames;
    for (std::size_t i = 0; i < m_indexFiles.size(); ++i) {
        ownIndexNames.push_back(m_indexFiles[i]->fileName());
        if (i < newIndexFileNames.size()) m_indexFiles[i]->prepareRename(newIndexFileNames[i]);
    }
    std::string ownMemo;
    if (m_memoFile && !m_memoFile->isNull()) ownMemo = m_memoFile->fileName();
    const std::string ownName = fileName();
    close();

    const std::string destMemo = findSiblingFile(destFileName, memoExtension);
    if (!deleteFiles && fileExists(destFileName)) {
        // The old table stays as a numbered backup beside the new one.
        const std::string backup = freeTableName(destFileName, memoExtension);
        linkOrCopyFile(destFileName, backup);
        if (fileExists(destMemo)) linkOrCopyFile(destMemo, changeFileExt(backup, memoExtension));
    }
    for (std::size_t i = ownIndexNames.size(); i < newIndexFileNames.size(); ++i)
        removeFile(newIndexFileNames[i]);

    // The new files are on disk before they replace anything (the caller synced them while they
    // were open, where a failure is reported); then the memo file and the table move together
    // (see table_replacement.h), the table last. At no moment is there no table under its name.
    std::vector<FileMove> moves;
    if (!ownMemo.empty() && fileExists(ownMemo)) moves.push_back({ownMemo, destMemo});
    moves.push_back({ownName, destFileName});
    replaceTableFiles(destFileName, moves);
    for (std::size_t i = 0; i < ownIndexNames.size() && i < newIndexFileNames.size(); ++i)
        ::rename(ownIndexNames[i].c_str(), newIndexFileNames[i].c_str());
}

}  // namespace dbf
