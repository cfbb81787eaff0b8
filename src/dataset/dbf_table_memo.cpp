// The table object's memo fields: memo streams handed out on the current row, their text read
// from the memo file and translated from the file's code page, held back while the row is
// edited, and stored (in place when it fits, else at new blocks) when the row is posted.
#include "dataset/dbf_blob_stream.h"
#include "dataset/dbf_table.h"
#include "dataset/row_buffer.h"

namespace dataset {

bool DbfTable::isMemoColumn(int column) const {
    return m_dbfFile && column >= 0 && column < m_dbfFile->fieldDefs().count() &&
           m_dbfFile->fieldDefs()[column].storesInMemoFile();
}

DbfBlobStream* DbfTable::pendingBlobStream(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= m_blobStreams.size()) return nullptr;
    DbfBlobStream* stream = m_blobStreams[static_cast<std::size_t>(column)].get();
    return stream != nullptr && stream->dirty() ? stream : nullptr;
}

// The memo the record image points at; fileSize gets its length in the file.
std::string DbfTable::memoOfImage(int column, const char* image, bool translateText, int* fileSize) {
    std::string text;
    std::int32_t block = 0;
    if (image != nullptr && m_dbfFile->memoFile() != nullptr &&
        m_dbfFile->getFieldData(column, dbf::ftInteger, image, &block, false) && block > 0)
        m_dbfFile->memoFile()->readMemo(block, text);
    if (fileSize != nullptr) *fileSize = static_cast<int>(text.size());
    // The whole text at once: a multi-byte code page's character may span any boundary.
    return translateText && !text.empty() ? translate(text, false) : text;
}

BlobStreamRef DbfTable::createBlobStream(Field& field, BlobStreamMode mode) {
    checkActive();
    if (mode != bmRead && state() != dsEdit && state() != dsInsert) databaseError(messages::kNotEditing);
    const int column = field.fieldNo() - 1;
    if (!isMemoColumn(column))
        databaseError(formatMessage("Field '%s' is not a memo field", {field.displayName()}));
    if (m_blobStreams.size() < static_cast<std::size_t>(m_dbfFile->fieldDefs().count()))
        m_blobStreams.resize(static_cast<std::size_t>(m_dbfFile->fieldDefs().count()));
    std::shared_ptr<DbfBlobStream>& slot = m_blobStreams[static_cast<std::size_t>(column)];
    if (!slot) slot = std::make_shared<DbfBlobStream>(*this, field);
    DbfBlobStream& stream = *slot;

    const char* row = currentRowBuffer();
    const char* image = row != nullptr ? RowBufferHeader::image(const_cast<char*>(row)) : nullptr;
    std::int32_t block = 0;
    const bool hasMemo =
        image != nullptr && m_dbfFile->getFieldData(column, dbf::ftInteger, image, &block, false) && block > 0;
    if (hasMemo) {
        if (mode == bmWrite) {
            // The memo's length in the file decides whether the new text may take its blocks.
            if (stream.m_memoRecNo != block) memoOfImage(column, image, false, &stream.m_readSize);
            stream.m_data.clear();
        } else if (!stream.m_dirty || stream.m_memoRecNo != block) {
            // Read afresh unless it holds this memo's pending text: another program may have
            // rewritten the memo in place.
            stream.m_data = memoOfImage(column, image, field.transliterate(), &stream.m_readSize);
        }
        stream.m_memoRecNo = block;
    } else if (!(stream.m_dirty && mode != bmWrite)) {
        stream.m_data.clear();
        stream.m_memoRecNo = 0;
        stream.m_readSize = 0;
    }
    stream.m_field = &field;
    stream.m_mode = mode;
    if (mode != bmRead) stream.m_dirty = true;
    stream.m_written = false;
    stream.m_position = 0;
    ++stream.m_refCount;
    return BlobStreamRef(slot);
}

std::string DbfTable::readBlob(const Field& field) {
    const char* row = currentRowBuffer();
    const int column = field.fieldNo() - 1;
    if (row == nullptr || !isMemoColumn(column)) return {};
    // The current row's memo being written shows as written; other rows (a grid reading them)
    // leave the stream alone.
    if (row == activeBuffer())
        if (const DbfBlobStream* pending = pendingBlobStream(column)) return pending->data();
    return memoOfImage(column, RowBufferHeader::image(const_cast<char*>(row)), field.transliterate(), nullptr);
}

void DbfTable::writeBlob(Field& field, std::string_view data) {
    if (field.readOnly() && state() != dsSetKey && state() != dsFilter)
        throw DatabaseError(formatMessage(messages::kFieldReadOnly, {field.displayName()}));
    BlobStreamRef stream = createBlobStream(field, bmWrite);
    stream->assign(data);
    stream.reset();
}

void DbfTable::blobStreamReleased(DbfBlobStream& stream) {
    const DataSetState now = state();
    if (now == dsCalcFields || now == dsFilter || now == dsNewValue) return;
    dataEvent(deFieldChange, &stream.blobField());
}

void DbfTable::cancelBlobStreams() {
    for (const auto& stream : m_blobStreams) {
        if (!stream) continue;
        stream->m_dirty = false;
        stream->m_memoRecNo = -1;
    }
}

void DbfTable::commitBlobStreams(char* image) {
    for (std::size_t column = 0; column < m_blobStreams.size(); ++column) {
        DbfBlobStream* stream = m_blobStreams[column].get();
        if (stream == nullptr || !stream->m_dirty) continue;
        if (stream->m_written) stream->truncate();
        const std::string bytes =
            stream->blobField().transliterate() && !stream->m_data.empty() ? translate(stream->m_data, true) : stream->m_data;
        int block = stream->m_memoRecNo > 0 ? stream->m_memoRecNo : 0;
        m_dbfFile->memoFile()->writeMemo(block, block > 0 ? stream->m_readSize : 0, bytes);
        stream->m_memoRecNo = block;
        stream->m_readSize = block > 0 ? static_cast<int>(bytes.size()) : 0;
        m_dbfFile->setFieldData(static_cast<int>(column), dbf::ftInteger, block > 0 ? &block : nullptr, image, false);
        stream->m_dirty = false;
        stream->m_written = false;
    }
}

void DbfTable::releaseBlobStreams() {
    // Callers may still hold references; their streams simply stop belonging to a table.
    for (const auto& stream : m_blobStreams)
        if (stream) stream->m_table = nullptr;
    m_blobStreams.clear();
}

}  // namespace dataset
