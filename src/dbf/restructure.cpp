// Packing and restructuring: the table is rebuilt into a temporary file beside it, which is
// completely written and flushed to disk before it replaces the table in one rename. Until that
// moment the table is untouched, so a failure (a full disk, an abort) leaves it exactly as it
// was, and the temporary file is removed.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/dbf_messages.h"
#include "dbf/file_names.h"
#include "dbf/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

void removeFile(const std::string& name)
{
    if (!name.empty()) ::unlink(name.c_str());
}

}  // namespace

void DbfFile::restructureTable(DbfFieldDefs* newDefs, bool pack)
{
    if (recordSize() <= 0 || (newDefs == nullptr && !pack)) return;
    checkExclusiveAccess();
    // Whatever this object still holds back goes to the file first, so that the table on disk
    // is complete before the copy is made from it.
    flushRecordCount();
    flush();

    const bool inMemory = isMemoryMode();
    const std::string tempName = inMemory ? std::string() : freeNumberedFileName(fileName());
    DbfFieldDefs& target = newDefs != nullptr ? *newDefs : m_fieldDefs;
    if (newDefs != nullptr) {
        for (int i = 0; i < target.count(); ++i) {
            const int from = target[i].copyFrom();
            if (from >= 0 && from < m_fieldDefs.count()) target[i].setAutoInc(m_fieldDefs[from].autoInc());
        }
    }

    auto copy = std::make_unique<DbfFile>();
    copy->setFileName(tempName);
    copy->setAutoCreate(true);
    copy->setMode(inMemory ? pfMemoryCreate : pfExclusiveCreate);
    copy->onIndexMissing = onIndexMissing;
    copy->onLocaleError = onLocaleError;
    copy->setDbfVersion(m_dbfVersion);
    copy->setFileLangId(m_fileLangId);
    copy->setDateTimeHandling(m_dateTimeHandling);

    int written = 0;
    std::vector<char> image;
    try {
        copy->open();
        const int memoBlockSize =
            m_memoFile && !m_memoFile->isNull() && m_memoFile->recordSize() > 0 ? m_memoFile->recordSize() : 512;
        copy->finishCreate(target, memoBlockSize);
        copy->updateLock();

        std::vector<FieldCopy> plan;
        if (newDefs != nullptr) {
            for (int i = 0; i < target.count() && i < copy->m_fieldDefs.count(); ++i) {
                const int from = target[i].copyFrom();
                if (from < 0 || from >= m_fieldDefs.count()) continue;
                plan.push_back(planCopy(m_fieldDefs[from], copy->m_fieldDefs[i], i, from));
            }
        }
        const bool copyMemos = m_memoFile && !m_memoFile->isNull() && copy->m_memoFile &&
                               !copy->m_memoFile->isNull();

        for (const auto& index : m_indexFiles) {
            const std::string indexName =
                inMemory ? std::string() : freeNumberedFileName(index->fileName());
            copy->m_indexFiles.push_back(index->createCopyFor(*copy, indexName));
            if (index.get() == m_mdxFile) copy->m_mdxFile = copy->m_indexFiles.back().get();
        }
        // The rebuilt table keeps its link to the production index that moves in with it.
        if (copy->m_mdxFile != nullptr && copy->headerSize() > kMdxFlagOffset) {
            copy->header()[kMdxFlagOffset] = 1;
            copy->writeHeader();
        }

        std::vector<char> oldRecord(static_cast<std::size_t>(recordSize()));
        std::vector<char> newRecord(static_cast<std::size_t>(copy->recordSize()) + 1);
        copy->batchStart();
        const int max = recordCount();
        if (pack) doProgress(0, max, std::string(messages::kPackingRecords));
        for (int i = 1; i <= max; ++i) {
            if (readRecord(i, oldRecord.data()) < recordSize())
                throw PagedFileError(std::string(messages::kReadFailed));
            if (!(pack && oldRecord[0] == '*')) {
                if (newDefs != nullptr) {
                    copy->initRecord(newRecord.data());
                    newRecord[0] = oldRecord[0];
                    for (const FieldCopy& c : plan) {
                        const DbfFieldDef& t = copy->m_fieldDefs[c.target];
                        if (t.isBlob() && copyMemos) continue;
                        std::memcpy(newRecord.data() + c.targetOffset,
                                    oldRecord.data() + c.sourceOffset, static_cast<std::size_t>(c.width));
                    }
                } else {
                    std::memcpy(newRecord.data(), oldRecord.data(), oldRecord.size());
                }
                if (copyMemos) {
                    for (int t = 0; t < copy->m_fieldDefs.count(); ++t) {
                        if (!copy->m_fieldDefs[t].isBlob()) continue;
                        int source = t;
                        if (newDefs != nullptr) source = target[t].copyFrom();
                        if (source < 0 || source >= m_fieldDefs.count()) continue;
                        std::int32_t block = 0;
                        if (!getFieldData(source, ftInteger, oldRecord.data(), &block, false) || block <= 0) {
                            copy->setFieldData(t, ftInteger, nullptr, newRecord.data(), false);
                            continue;
                        }
                        std::string memo;
                        m_memoFile->readMemo(block, memo);
                        int newBlock = 0;
                        copy->m_memoFile->writeMemo(newBlock, 0, memo);
                        copy->setFieldData(t, ftInteger, newBlock > 0 ? &newBlock : nullptr,
                                           newRecord.data(), false);
                    }
                }
                copy->writeRecord(++written, newRecord.data());
                for (auto& index : copy->m_indexFiles) index->insert(written, newRecord.data());
            }
            if (pack) doProgress(i, max, std::string(messages::kPackingRecords));
        }
        // The copy is made complete (count, end-of-file byte, date) and durable before it
        // replaces anything.
        copy->m_recordCountDirty = true;
        copy->batchUpdate();
        copy->flush();
        copy->batchFinish();
        if (inMemory) {
            const auto* memory = dynamic_cast<MemoryStream*>(copy->stream());
            if (memory != nullptr) image = memory->data();
        } else {
            copy->stream()->sync();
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
    close();
    if (inMemory) {
        copy->close();
        stream()->setSize(0);
        stream()->writeAt(image.data(), image.size(), 0);
        setMode(pfMemoryOpen);
    } else {
        try {
            copy->rename(tableName, indexNames, newDefs == nullptr);
        } catch (...) {
            removeFile(tempName);
            disableForceCreate();
            open();
            throw;
        }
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
        const std::string backup = freeNumberedFileName(destFileName);
        linkOrCopyFile(destFileName, backup);
        if (fileExists(destMemo)) linkOrCopyFile(destMemo, changeFileExt(backup, memoExtension));
    }
    for (std::size_t i = ownIndexNames.size(); i < newIndexFileNames.size(); ++i)
        removeFile(newIndexFileNames[i]);

    // One rename replaces the table: at no moment is there no table under its name.
    if (::rename(ownName.c_str(), destFileName.c_str()) != 0) {
        const int error = errno;
        throw DbfError("Cannot put the rebuilt table in place of \"" + destFileName +
                       "\": " + std::strerror(error) + ".");
    }
    if (!ownMemo.empty() && fileExists(ownMemo)) ::rename(ownMemo.c_str(), destMemo.c_str());
    for (std::size_t i = 0; i < ownIndexNames.size() && i < newIndexFileNames.size(); ++i)
        ::rename(ownIndexNames[i].c_str(), newIndexFileNames[i].c_str());
}

}  // namespace dbf
