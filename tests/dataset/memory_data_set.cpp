// The in-memory test dataset's row protocol.
#include "memory_data_set.h"

#include <cmath>

#include "dataset/date_time_fields.h"
#include "dbf/date_time.h"

namespace dataset_test {

// The size of a value after its one-byte null flag; any type not listed, such as Float, Largeint,
// DateTime and BCD, takes 8 bytes.
std::size_t MemoryDataSet::valueSize(const Column& c) {
    switch (c.type) {
        case ftString: return static_cast<std::size_t>(c.size) + 1;
        case ftSmallint:
        case ftBoolean: return 2;
        case ftInteger:
        case ftDate: return 4;
        default: return 8;
    }
}

// A stored row is a zero-filled image of m_imageSize bytes: at each column's offset a flag byte (1
// when set) followed by the value, and a final byte holding the deleted flag.
void MemoryDataSet::addStoredRow(const std::vector<Variant>& values, bool deleted) {
    std::string row(m_imageSize, '\0');
    for (std::size_t i = 0; i < values.size() && i < m_columns.size(); ++i) {
        // Null or missing values keep their zero flag and read back as null.
        if (isNull(values[i])) continue;
        char* at = row.data() + m_offsets[i];
        at[0] = 1;
        const Variant& v = values[i];
        switch (m_columns[i].type) {
            case ftString: {
                const std::string& text = std::get<std::string>(v);
                // Text longer than the column is cut to the column's size.
                std::memcpy(at + 1, text.data(), std::min<std::size_t>(text.size(), m_columns[i].size));
                break;
            }
            case ftSmallint:
            case ftBoolean: {
                // Accepts either a bool or a 64-bit integer, and stores it in 16 bits.
                const auto n = static_cast<std::int16_t>(std::holds_alternative<bool>(v) ? std::get<bool>(v) : std::get<std::int64_t>(v));
                std::memcpy(at + 1, &n, 2);
                break;
            }
            case ftInteger: {
                const auto n = static_cast<std::int32_t>(std::get<std::int64_t>(v));
                std::memcpy(at + 1, &n, 4);
                break;
            }
            case ftDate: {
                // Dates are kept as a whole day count shifted by dbf::kDateDelta; any time part is
                // dropped.
                const auto n = static_cast<std::int32_t>(std::get<DateTime>(v).days) + dbf::kDateDelta;
                std::memcpy(at + 1, &n, 4);
                break;
            }
            case ftFloat:
            case ftDateTime: {
                // Accepts either a double or a DateTime, storing the day value as a double.
                const double d = std::holds_alternative<double>(v) ? std::get<double>(v) : std::get<DateTime>(v).days;
                std::memcpy(at + 1, &d, 8);
                break;
            }
            // Every other type, such as Largeint and BCD, is taken as a 64-bit integer.
            default: {
                const auto n = std::get<std::int64_t>(v);
                std::memcpy(at + 1, &n, 8);
                break;
            }
        }
    }
    // Deleted rows stay in m_rows; fetchRow skips them while moving.
    row.back() = deleted ? 1 : 0;
    m_rows.push_back(row);
}

// Reads a stored row directly, deleted or not, by copying it into a temporary row buffer marked as
// record recNo; recNo starts at 1 and an out-of-range row makes at() throw.
Variant MemoryDataSet::storedValue(int recNo, int column) {
    auto buffer = allocateRowBuffer();
    setRecNoOf(buffer.get(), recNo);
    setBookmarkFlag(buffer.get(), bfCurrent);
    std::memcpy(image(buffer.get()), m_rows.at(recNo - 1).data(), m_imageSize);
    RowView view(*this, buffer.get());
    return fieldByName(m_columns.at(column).name).asVariant();
}

// Without a current row buffer the record number is 0.
int MemoryDataSet::recNo() const {
    const char* buffer = currentRowBuffer();
    return buffer != nullptr ? header(buffer).recNo : 0;
}

void MemoryDataSet::setRecNo(int value) {
    checkBrowseMode();
    // Asking for the current record does nothing, and no scroll events are raised.
    if (value == recNo()) return;
    doBeforeScroll();
    // The number is not checked; a deleted or out-of-range row makes the refetch of the current
    // row fail.
    m_cursor = value;
    cursorPosChanged();
    resync(0);
    doAfterScroll();
}

// A bookmark's first four bytes hold the row number, so bookmarks compare by row order; an empty
// one is left to the base class.
int MemoryDataSet::compareBookmarks(const Bookmark& a, const Bookmark& b) const {
    if (a.empty() || b.empty()) return DataSet::compareBookmarks(a, b);
    std::int32_t x = 0, y = 0;
    std::memcpy(&x, a.data(), 4);
    std::memcpy(&y, b.data(), 4);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The cursor runs from 0 (before the first row) to count + 1 (after the last); moving skips
// deleted rows, and a failed fetch of the current row restores the cursor.
GetResult MemoryDataSet::fetchRow(char* buffer, GetMode mode, bool) {
    const int count = static_cast<int>(m_rows.size());
    const int saved = m_cursor;
    for (;;) {
        if (mode == gmNext) {
            if (m_cursor > count) return grEOF;
            // With three rows and the cursor on 3, the cursor becomes 4 and EOF is returned; from
            // there every further gmNext returns EOF at once.
            if (++m_cursor > count) {
                m_cursor = count + 1;
                return grEOF;
            }
        } else if (mode == gmPrior) {
            // From row 2 with row 1 deleted, the cursor moves to 1, the row is skipped, and this
            // test then gives BOF with the cursor at 0.
            if (m_cursor <= 1) {
                m_cursor = 0;
                return grBOF;
            }
            --m_cursor;
        }
        if (m_cursor < 1 || m_cursor > count) {
            m_cursor = saved;
            return grError;
        }
        const std::string& row = m_rows[m_cursor - 1];
        if (row.back() != 0) {
            // A deleted row cannot be the current one, so fetching it fails instead of moving on.
            if (mode == gmCurrent) {
                m_cursor = saved;
                return grError;
            }
            continue;
        }
        setRecNoOf(buffer, m_cursor);
        setBookmarkFlag(buffer, bfCurrent);
        std::memcpy(image(buffer), row.data(), m_imageSize);
        // Calculated values live in the buffer after the image, where getFieldData looks for them.
        calculateFields(buffer);
        return grOK;
    }
}

void MemoryDataSet::loadFieldDefsFromFile() {
    fieldDefs().clear();
    // Rebuilt from the columns at each open, with zero decimal places.
    for (const Column& c : m_columns) fieldDefs().add({c.name, c.type, c.size, 0, c.required});
    fieldDefs().setUpdated(true);
}

void MemoryDataSet::openTableCursor() {
    loadFieldDefsFromFile();
    // Default fields are made only when no fields were declared, and binding comes after the field
    // definitions are loaded.
    if (!hasDeclaredFields()) createDefaultFields();
    bindFields();
    m_open = true;
    // Each open starts before the first row.
    m_cursor = 0;
}

void MemoryDataSet::closeTableCursor() {
    // Done in the reverse order of opening.
    unbindFields();
    destroyDefaultFields();
    m_open = false;
}

void MemoryDataSet::moveCursorToBookmark(const Bookmark& bookmark) {
    std::int32_t n = 0;
    std::memcpy(&n, bookmark.data(), 4);
    m_cursor = n;
}

void MemoryDataSet::beginRowEdit() {
    // Rows listed in lockedRows refuse editing, and deleting too, since markRowDeleted comes
    // through here.
    if (lockedRows.count(m_cursor) != 0) throw DatabaseError("Record locked.");
    // Remembers which stored row writeRow will overwrite.
    m_editing = m_cursor;
}

void MemoryDataSet::writeRow() {
    // A missing required value throws here, before anything is stored.
    checkRequiredValues();
    char* buffer = activeBuffer();
    const std::string row(image(buffer), m_imageSize);
    // Edit overwrites the row chosen at beginRowEdit; any other state appends a row, which becomes
    // current with its position as record number.
    if (state() == dsEdit) {
        m_rows.at(m_editing - 1) = row;
        m_editing = -1;
    } else {
        m_rows.push_back(row);
        m_cursor = static_cast<int>(m_rows.size());
        setRecNoOf(buffer, m_cursor);
        setBookmarkFlag(buffer, bfCurrent);
    }
    // Counts only completed writes, since every failure above throws before this line.
    ++writes;
}

void MemoryDataSet::markRowDeleted() {
    beginRowEdit();
    // writeRow overwrites only in dsEdit state, so the state is set first and the deleted flag is
    // stored over the existing row.
    setState(dsEdit);
    image(activeBuffer())[m_imageSize - 1] = 1;
    writeRow();
}

void MemoryDataSet::addRowDirect(bool) {
    // Insert state makes writeRow append; the previous state comes back whether the write succeeds
    // or throws.
    const DataSetState previous = setTempState(dsInsert);
    try {
        writeRow();
    } catch (...) {
        restoreState(previous);
        throw;
    }
    restoreState(previous);
}

// Returns false for a null value or when there is no current row; a null buffer only asks whether
// the value is set.
bool MemoryDataSet::getFieldData(const Field& field, void* buffer, bool) {
    char* row = currentRowBuffer();
    if (row == nullptr) return false;
    const char* at;
    // Stored fields sit at their column offset inside the image; calculated fields sit after the
    // image at their calculated offset.
    if (field.fieldNo() > 0) {
        at = image(row) + m_offsets[field.fieldNo() - 1];
    } else {
        at = image(row) + m_imageSize + field.calcOffset();
    }
    if (at[0] == 0) return false;
    if (buffer != nullptr) std::memcpy(buffer, at + 1, field.dataSize());
    return true;
}

void MemoryDataSet::setFieldData(Field& field, const void* buffer, bool) {
    char* row = currentRowBuffer();
    // Writing needs a current row, so an empty dataset raises an error instead.
    if (row == nullptr) databaseError(messages::kDataSetEmpty);
    char* at;
    std::size_t size;
    if (field.fieldNo() > 0) {
        // Only stored fields are checked for being read-only; calculated fields can always be
        // written here.
        if (field.readOnly()) throw DatabaseError(formatMessage(messages::kFieldReadOnly, {field.displayName()}));
        at = image(row) + m_offsets[field.fieldNo() - 1];
        size = 1 + valueSize(m_columns[field.fieldNo() - 1]);
    } else {
        at = image(row) + m_imageSize + field.calcOffset();
        size = field.dataSize() + 1;
    }
    // Flag and value are cleared first, so a null buffer leaves the field null.
    std::memset(at, 0, size);
    if (buffer != nullptr) {
        at[0] = 1;
        // At most the field's data size is copied, and never more than the stored space after the
        // flag.
        std::memcpy(at + 1, buffer, std::min(size - 1, field.dataSize()));
    }
    // Writes made while calculating, filtering or setting new values are not reported as field
    // changes.
    if (state() != dsCalcFields && state() != dsFilter && state() != dsNewValue) dataEvent(deFieldChange, &field);
}

}  // namespace dataset_test
