// Searching rows by field values: Locate makes the first matching row current, through an
// index whose key is the searched fields when one is open, else by scanning the table; Lookup
// reads a value of the matching row without moving.
#include <algorithm>
#include <cctype>

#include <cmath>

#include "dataset/dbf_table.h"
#include "dataset/index_cursor.h"
#include "dataset/row_buffer.h"
#include "dbf/index/index_files.h"
#include "dbf/index/julian_date.h"
#include "dataset/virtual_cursor.h"
#include "dataset/value_text.h"

namespace dataset {

namespace {

// These are the types that matchLocateValue compares as text.
bool isTextType(FieldType type) { return type == ftString || type == ftFixedChar || type == ftWideString; }

// Gives the text form that is compared with Field::asString. Any other kind of value, null
// included, gives an empty string.
std::string variantText(const Variant& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    if (const auto* real = std::get_if<double>(&value)) return formatFloat(*real);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
    if (const auto* date = std::get_if<DateTime>(&value)) return formatDateTime(date->days, false);
    return {};
}

std::optional<double> variantNumber(const Variant& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    return std::nullopt;
}

// Equal values, a whole number equal to the same floating one.
bool sameValue(const Variant& a, const Variant& b) {
    // A whole 3 and a real 3.0 compare equal here. Every other pair uses Variant equality, so the
    // string "3" never equals the number 3.
    const auto x = variantNumber(a);
    const auto y = variantNumber(b);
    if (x && y) return *x == *y;
    return a == b;
}

std::string upperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

// Trims only spaces, then uppercases, so " custno " and "CUSTNO" compare equal.
std::string trimmedText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return upperAscii(std::string(text));
}

// An index can answer a search when it holds a key for every record in record order among
// equal keys: a unique index or one with a condition leaves records out.
bool indexServesSearch(const dbf::index::IndexTag& tag, std::string_view keyFields) {
    // The tag's expression must equal the key field list once trimmed and uppercased. A list of
    // several fields therefore matches only a tag expression with the same text.
    return !tag.options().unique && tag.options().forExpression.empty() &&
           trimmedText(tag.expression()) == trimmedText(keyFields);
}

}  // namespace

// Splits at ';', trims spaces and resolves each name with fieldByName. "A; B" gives A and B, and a
// trailing ';' adds nothing, but an empty name between two separators is still looked up. An empty
// list gives no fields.
std::vector<Field*> DbfTable::keyFieldList(std::string_view keyFields) const {
    std::vector<Field*> keys;
    for (std::string_view names = keyFields; !names.empty();) {
        const std::size_t cut = names.find(';');
        std::string_view name = names.substr(0, cut);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        keys.push_back(&fieldByName(name));
        names = cut == std::string_view::npos ? std::string_view() : names.substr(cut + 1);
    }
    return keys;
}

bool DbfTable::matchLocateValue(const Field& field, const Variant& value, LocateOptions options, bool lastKey) const {
    // Fields that are not text compare by sameValue, so loCaseInsensitive and loPartialKey do not
    // affect them.
    if (!isTextType(field.dataType())) return sameValue(field.asVariant(), value);
    const bool ignoreCase = (options & loCaseInsensitive) != 0;
    std::string fieldText = field.asString();
    std::string wanted = variantText(value);
    if (ignoreCase) {
        fieldText = upperAscii(std::move(fieldText));
        wanted = upperAscii(std::move(wanted));
    }
    if (fieldText == wanted) return true;
    if ((options & loPartialKey) == 0 || !lastKey) return false;
    // A partial match applies only to the last key field. An empty wanted text matches any value;
    // otherwise wanted must be a strict prefix. For example, "ABC" matches "ABCDE", while "ABCDEF"
    // does not.
    return wanted.empty() || (wanted.size() < fieldText.size() && fieldText.compare(0, wanted.size(), wanted) == 0);
}

bool DbfTable::locateBySequentialScan(const std::vector<Field*>& keys, const std::vector<Variant>& keyValues,
                                      LocateOptions options) {
    // Key fields and values must be paired one to one; an empty list finds nothing.
    if (keys.empty() || keys.size() != keyValues.size()) return false;
    char* buffer = m_tempBuffer.get();
    // Field access means the row being examined while the scan runs.
    const CandidateRowScope candidate(*this, buffer);
    bool found = false;
    m_cursor->first();
    while (!found && m_cursor->next()) {
        if (!readCurrentRow(buffer)) continue;
        if (!m_showDeleted && RowBufferHeader::image(buffer)[0] == '*') continue;
        RowBufferHeader::setPhysicalRecNo(buffer, m_cursor->physicalRecNo());
        RowBufferHeader::setSequentialRecNo(buffer, m_cursor->sequentialRecNo());
        RowBufferHeader::setBookmarkFlag(buffer, bfCurrent);
        calculateFields(buffer);
        // The filter runs after calculateFields, so calculated fields already hold this row's
        // values when the filter reads them. Only m_filtered is checked here, not
        // m_findRecordFilter.
        if (m_filtered && !acceptRowByFilter(buffer)) continue;
        found = true;
        for (std::size_t i = 0; i < keys.size() && found; ++i)
            found = matchLocateValue(*keys[i], keyValues[i], options, i + 1 == keys.size());
        // When a row is found the loop stops with m_cursor on it, and m_locateRecNo stays -1.
        if (found) found = acceptByCompareRecord(buffer, m_cursor->physicalRecNo());
    }
    return found;
}

bool DbfTable::locateRow(std::string_view keyFields, const std::vector<Field*>& keys,
                         const std::vector<Variant>& keyValues, LocateOptions options) {
    // An index compares case as stored, so a case-insensitive search scans.
    if ((options & loCaseInsensitive) == 0 && keys.size() == 1 && keyValues.size() == 1 && !isNull(keyValues[0])) {
        // On the selected index, the result is used directly without setting m_locateRecNo. A
        // nullopt result falls through to the scan.
        if (m_indexCursor != nullptr && indexServesSearch(m_indexCursor->tag(), keyFields)) {
            std::optional<bool> found = locateByIndex(*m_indexCursor, *keys[0], keyValues[0], options);
            if (found) return *found;
        } else if ((options & loPartialKey) == 0) {
            // A partial key finds the first row in key order; another index than the browsing
            // order's would then answer another row than the scan, so only whole keys use it.
            for (const DbfIndexDef& def : m_indexDefs) {
                // Only index definitions whose sort field matches the key fields are tried, and
                // only when their tag exists and can serve the search.
                if (trimmedText(def.sortField()) != trimmedText(keyFields)) continue;
                const std::string name = completeIndexFileName(def.indexFile());
                dbf::index::TaggedIndexFile* file = dbf::index::findIndexFile(*m_dbfFile, name);
                dbf::index::IndexTag* tag = dbf::index::findIndex(*m_dbfFile, name);
                if (file == nullptr || tag == nullptr || !indexServesSearch(*tag, keyFields)) continue;
                IndexCursor cursor(*m_dbfFile, *file, *tag);
                std::optional<bool> found = locateByIndex(cursor, *keys[0], keyValues[0], options);
                // A value this index cannot key ends the search over definitions and goes to the
                // scan.
                if (!found) break;
                // The temporary cursor's row is recorded so that the caller can put m_cursor on it
                // afterwards.
                if (*found) m_locateRecNo = cursor.physicalRecNo();
                // The first usable definition decides, and a negative answer from it skips the
                // scan.
                return *found;
            }
        }
    }
    return locateBySequentialScan(keys, keyValues, options);
}

std::optional<bool> DbfTable::locateByIndex(IndexCursor& cursor, Field& keyField, const Variant& value,
                                            LocateOptions options) {
    const bool partial = (options & loPartialKey) != 0;
    const std::optional<std::string> found = keyForValue(cursor.tag(), value, partial, true);
    if (!found) return std::nullopt;  // a value the key cannot hold: the scan decides
    const std::string& key = *found;
    // A partial key searches from the first key at or after it; a whole key searches for equality.
    if (!cursor.search(key, partial ? dbf::index::SearchType::stGreaterEqual : dbf::index::SearchType::stEqual))
        return false;
    char* buffer = m_tempBuffer.get();
    for (;;) {
        // The walk ends with false on the first key that differs, or when the cursor stands on no
        // row.
        if (cursor.physicalRecNo() == 0 || cursor.compareCurrent(key) != 0) return false;
        const int recNo = cursor.physicalRecNo();
        if (!m_dbfFile->isRecordPresent(recNo) ||
            m_dbfFile->readRecord(recNo, RowBufferHeader::image(buffer)) != static_cast<int>(imageSize()))
            return false;
        bool candidate = m_showDeleted || RowBufferHeader::image(buffer)[0] != '*';
        if (candidate) {
            // The key pads a short value and cuts a long one ("AB " and "ABCDEFG" find "AB" and
            // "ABCDE"); the row is the answer only when the scan would take it too.
            const CandidateRowScope row(*this, buffer);
            candidate = matchLocateValue(keyField, value, options, true);
        }
        if (candidate && m_filtered) {
            // Unlike a bare index search, a filtered table only finds the rows it shows.
            RowBufferHeader::setPhysicalRecNo(buffer, recNo);
            // Sequential number 0 is used because only the physical number is known from the
            // index.
            RowBufferHeader::setSequentialRecNo(buffer, 0);
            RowBufferHeader::setBookmarkFlag(buffer, bfCurrent);
            calculateFields(buffer);
            candidate = acceptRowByFilter(buffer);
        }
        if (candidate) candidate = acceptByCompareRecord(buffer, recNo);
        if (candidate) return true;
        // The first row that passes every check leaves the cursor on it.
        if (!cursor.next()) return false;
    }
}

bool DbfTable::locate(std::string_view keyFields, const std::vector<Variant>& keyValues, LocateOptions options) {
    if (!m_cursor) return false;
    // checkBrowseMode and the field lookup run before doBeforeScroll.
    checkBrowseMode();
    const std::vector<Field*> keys = keyFieldList(keyFields);
    doBeforeScroll();
    const std::int64_t remembered = m_cursor->sequentialRecNo();
    m_locateRecNo = -1;
    bool found = false;
    try {
        found = locateRow(keyFields, keys, keyValues, options);
    } catch (...) {
        // The cursor is put back on its remembered row both when the search throws and when
        // nothing is found.
        m_cursor->setSequentialRecNo(remembered);
        throw;
    }
    // cursorPosChanged is called whether or not a row was found.
    cursorPosChanged();
    if (!found) {
        m_cursor->setSequentialRecNo(remembered);
        return false;
    }
    // An index hit outside the browsing order sets m_locateRecNo. Otherwise m_cursor is already on
    // the row, either from the scan or from the selected index.
    if (m_locateRecNo != -1) m_cursor->setPhysicalRecNo(m_locateRecNo);
    resync(0);
    doAfterScroll();
    return true;
}

Variant DbfTable::lookup(std::string_view keyFields, const std::vector<Variant>& keyValues,
                         std::string_view resultField) {
    // Gives an empty Variant when there is no cursor or every key value is null. It searches with
    // options 0, that is case-sensitive and whole keys, and afterwards restores both the cursor
    // and m_locateRecNo, so the current row stays where it was.
    if (!m_cursor) return {};
    const std::vector<Field*> keys = keyFieldList(keyFields);
    Field& result = fieldByName(resultField);
    bool anyValue = false;
    // For example, {null, 5} still searches, while {null, null} returns at once.
    for (const Variant& value : keyValues) anyValue = anyValue || !isNull(value);
    if (!anyValue) return {};
    const std::int64_t saved = m_cursor->sequentialRecNo();
    const int savedLocate = m_locateRecNo;
    Variant found;
    try {
        m_locateRecNo = -1;
        if (locateRow(keyFields, keys, keyValues, 0)) {
            if (m_locateRecNo != -1) m_cursor->setPhysicalRecNo(m_locateRecNo);
            char* buffer = m_tempBuffer.get();
            if (readCurrentRow(buffer)) {
                RowBufferHeader::setPhysicalRecNo(buffer, m_cursor->physicalRecNo());
                RowBufferHeader::setSequentialRecNo(buffer, m_cursor->sequentialRecNo());
                calculateFields(buffer);
                // RowView makes the fields read the found row.
                RowView view(*this, buffer);
                bool same = true;
                // Each key is checked again with sameValue against the row that was re-read. A
                // mismatch leaves the result empty.
                for (std::size_t i = 0; i < keys.size() && same; ++i) same = sameValue(keys[i]->asVariant(), keyValues[i]);
                if (same) found = result.asVariant();
            }
        }
    } catch (...) {
        m_locateRecNo = savedLocate;
        m_cursor->setSequentialRecNo(saved);
        throw;
    }
    m_locateRecNo = savedLocate;
    m_cursor->setSequentialRecNo(saved);
    return found;
}

}  // namespace dataset
