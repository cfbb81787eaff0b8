// Key searches and ranges in the selected index: the key state (SetKey, where field writes
// fill a key buffer), GotoKey and GotoNearest from it, SearchKey from a value or a text,
// SetRange and CancelRange, and the key helpers (ExtractKey, CompareKeys, KeySize, PrepareKey).
#include <cmath>
#include <cstring>

#include "dataset/dbf_table.h"
#include "dataset/index_cursor.h"
#include "dataset/row_buffer.h"
#include "dbf/index/julian_date.h"
#include "dataset/value_text.h"

namespace dataset {

using dbf::index::SearchType;

// Turns a Variant into the tag's key, or nullopt when the kind of value does not suit the tag's
// expression type. A string suits only a character tag, a whole or real number only a numeric tag,
// and a DateTime only a date tag; any other kind, such as bool, gives nullopt. An
// ExpressionParserError raised while building the key also gives nullopt, so callers handle a key
// that cannot be built the same way as a value that cannot be keyed.
std::optional<std::string> DbfTable::keyForValue(const dbf::index::IndexTag& tag, const Variant& value, bool partial,
                                                 bool translateText) {
    try {
        if (const auto* text = std::get_if<std::string>(&value)) {
            if (tag.expressionType() != dbf::index::ValueType::vtCharacter) return std::nullopt;
            // translate(..., true) runs only when translateText is set; keyForText passes
            // keyIsAnsi here and locateByIndex passes true.
            const std::string fileText = translateText ? translate(*text, true) : *text;
            // A partial key finds every key that begins with it; a whole one is padded.
            if (!partial) return tag.keyFromValue(dbf::index::Value::character(fileText));
            // A partial text is returned unpadded, and only while it fits the key length. With a
            // key length of 10, "ABC" is returned as is, while an 11-character text gives nullopt.
            if (fileText.size() > static_cast<std::size_t>(tag.format().length)) return std::nullopt;
            return fileText;
        }
        if (const auto* whole = std::get_if<std::int64_t>(&value)) {
            if (tag.expressionType() != dbf::index::ValueType::vtNumeric) return std::nullopt;
            // The whole number goes through double before keying, so it keys like a double of the
            // same value.
            return tag.keyFromValue(dbf::index::Value::numeric(static_cast<double>(*whole)));
        }
        if (const auto* real = std::get_if<double>(&value)) {
            if (tag.expressionType() != dbf::index::ValueType::vtNumeric) return std::nullopt;
            return tag.keyFromValue(dbf::index::Value::numeric(*real));
        }
        if (const auto* date = std::get_if<DateTime>(&value)) {
            if (tag.expressionType() != dbf::index::ValueType::vtDate) return std::nullopt;
            // floor drops the time of day, and the epoch constant shifts the day count to a Julian
            // day. For example, days 1.75 gives the epoch day plus 1, and -0.25 gives the day
            // before the epoch.
            return tag.keyFromValue(dbf::index::Value::date(dbf::index::kDateTimeEpochJulianDay +
                                                            static_cast<dbf::index::JulianDay>(std::floor(date->days))));
        }
    } catch (const dbf::ExpressionParserError&) {
    }
    return std::nullopt;
}

// Keys a text in the selected tag's type, or gives nullopt when no index is selected. Character
// text is always keyed as partial, so the PChar searches and ranges match by prefix. Numeric text
// is parsed by parseFloat and keyed whole. Text that does not parse, or any other tag type, gives
// nullopt.
std::optional<std::string> DbfTable::keyForText(std::string_view text, bool keyIsAnsi) {
    if (m_indexCursor == nullptr) return std::nullopt;
    const dbf::index::IndexTag& tag = m_indexCursor->tag();
    switch (tag.expressionType()) {
        case dbf::index::ValueType::vtCharacter:
            return keyForValue(tag, std::string(text), true, keyIsAnsi);
        case dbf::index::ValueType::vtNumeric:
            if (const auto number = parseFloat(text)) return keyForValue(tag, *number, false, false);
            return std::nullopt;
        case dbf::index::ValueType::vtDate:
            if (const auto day = dbf::index::dateFromDtos(text))
                return tag.keyFromValue(dbf::index::Value::date(*day));
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// ---- the key state ----

void DbfTable::setKey() {
    // The key buffer is allocated once and then reused. Zeroing its header and image before
    // initRecord leaves a blank record, so no value from an earlier key survives.
    checkBrowseMode();
    if (!m_keyBuffer) m_keyBuffer = allocateRowBuffer();
    std::memset(m_keyBuffer.get(), 0, RowBufferHeader::kSize + imageSize());
    m_dbfFile->initRecord(RowBufferHeader::image(m_keyBuffer.get()));
    setState(dsSetKey);
    setModified(true);
    // Through the override in the navigation code, this event also clears m_browseWrites.
    dataEvent(deDataSetChange);
}

// gotoKey asks for an exact match, while gotoNearest asks for the first key at or after the
// searched one and drops the result.
bool DbfTable::gotoKey() { return gotoCurrentKey(SearchType::stEqual); }

void DbfTable::gotoNearest() { gotoCurrentKey(SearchType::stGreaterEqual); }

// Builds the key from whatever currentRowBuffer returns, with record number 0. With no index or no
// buffer it only runs checkBrowseMode and reports false.
bool DbfTable::gotoCurrentKey(SearchType type) {
    char* buffer = currentRowBuffer();
    if (m_indexCursor == nullptr || buffer == nullptr) {
        checkBrowseMode();
        return false;
    }
    const std::string key = m_indexCursor->tag().keyOf(RowBufferHeader::image(buffer), 0);
    return searchIndexKey(key, type);
}

// Searches with the whole (padded) key. A value the tag cannot key gives false and no search is
// made.
bool DbfTable::searchKey(const Variant& value, SearchType type, bool keyIsAnsi) {
    if (m_indexCursor == nullptr) return false;
    const auto key = keyForValue(m_indexCursor->tag(), value, false, keyIsAnsi);
    return key && searchIndexKey(*key, type);
}

bool DbfTable::searchKeyPChar(std::string_view text, SearchType type, bool keyIsAnsi) {
    const auto key = keyForText(text, keyIsAnsi);
    return key && searchIndexKey(*key, type);
}

// With no onCompareRecord handler, every row is accepted. Otherwise the buffer is stamped as a
// current row with sequential number 0, its calculated fields are computed, and CandidateRowScope
// points field access at this buffer while the handler decides.
bool DbfTable::acceptByCompareRecord(char* buffer, int physicalRecNo) {
    if (!onCompareRecord) return true;
    RowBufferHeader::setPhysicalRecNo(buffer, physicalRecNo);
    RowBufferHeader::setSequentialRecNo(buffer, 0);
    RowBufferHeader::setBookmarkFlag(buffer, bfCurrent);
    calculateFields(buffer);
    const CandidateRowScope candidate(*this, buffer);
    bool accept = true;
    // The handler called is a copy taken before the call.
    const CompareRecordEvent handler = onCompareRecord;
    handler(*this, accept);
    return accept;
}

// Passes over the rows of the searched key that are not shown or that onCompareRecord rejects;
// false when no row of that key is left.
bool DbfTable::skipRejectedKeyRows(const std::string& key) {
    char* buffer = m_tempBuffer.get();
    // Physical number 0 means the cursor stands on no row. A nonzero comparison means the rows of
    // this key are used up.
    while (m_indexCursor->physicalRecNo() != 0 && m_indexCursor->compareCurrent(key) == 0) {
        const int recNo = m_indexCursor->physicalRecNo();
        if (m_dbfFile->isRecordPresent(recNo) &&
            m_dbfFile->readRecord(recNo, RowBufferHeader::image(buffer)) == static_cast<int>(imageSize()) &&
            (m_showDeleted || RowBufferHeader::image(buffer)[0] != '*') && acceptByCompareRecord(buffer, recNo))
            return true;
        // A row is skipped when it is absent, when its read comes up short, when it is deleted and
        // deleted rows are hidden, or when onCompareRecord rejects it.
        if (!m_indexCursor->next()) break;
    }
    return false;
}

bool DbfTable::searchIndexKey(const std::string& key, SearchType type) {
    if (m_indexCursor == nullptr) return false;
    checkBrowseMode();
    bool found = m_indexCursor->search(key, type);
    // stGreater never lands on the key itself, so there is nothing to skip. For stGreaterEqual, a
    // key whose rows are all rejected still counts as found, and the cursor is left past those
    // rows.
    if (found && onCompareRecord && type != SearchType::stGreater) found = skipRejectedKeyRows(key) || type != SearchType::stEqual;
    // A failed exact search returns before cursorPosChanged and resync.
    if (!found && type == SearchType::stEqual) return false;
    cursorPosChanged();
    resync(0);
    if (isEmpty()) return false;
    updateCursorPos();
    if (m_indexCursor->physicalRecNo() == 0) return false;
    // The answer comes from where the cursor stands after resync. For example, stGreaterEqual on
    // "AB" that lands on "AC" has order > 0 and gives true, while stEqual gives false there.
    const int order = m_indexCursor->compareCurrent(key);
    switch (type) {
        case SearchType::stEqual: return order == 0;
        case SearchType::stGreaterEqual: return order >= 0;
        case SearchType::stGreater: return order > 0;
    }
    return false;
}

// ---- ranges ----

void DbfTable::setRange(const Variant& low, const Variant& high, bool keyIsAnsi) {
    // A null bound does nothing, and it does not cancel a range already set. Both bounds are keyed
    // as partial, so character bounds act as prefixes. If either bound cannot be keyed, the old
    // range stays.
    if (m_indexCursor == nullptr || isNull(low) || isNull(high)) return;
    const auto lowKey = keyForValue(m_indexCursor->tag(), low, true, keyIsAnsi);
    const auto highKey = keyForValue(m_indexCursor->tag(), high, true, keyIsAnsi);
    if (lowKey && highKey) applyRange(*lowKey, *highKey);
}

void DbfTable::setRangePChar(std::string_view low, std::string_view high, bool keyIsAnsi) {
    const auto lowKey = keyForText(low, keyIsAnsi);
    const auto highKey = keyForText(high, keyIsAnsi);
    if (lowKey && highKey) applyRange(*lowKey, *highKey);
}

void DbfTable::applyRange(const std::string& low, const std::string& high) {
    m_indexCursor->setRange(low, high);
    // When the table is active, setting a range moves to the first row inside it.
    if (active()) first();
}

void DbfTable::cancelRange() {
    if (m_indexCursor == nullptr) return;
    m_indexCursor->cancelRange();
    // When the table is active, cancelling refetches the rows through refresh.
    if (active()) refresh();
}

// ---- key helpers ----

std::string DbfTable::extractKey() {
    char* buffer = currentRowBuffer();
    if (m_indexCursor == nullptr || buffer == nullptr) return {};
    // Unlike gotoCurrentKey, this passes the row's own physical number to keyOf, with a negative
    // number clamped to 0. Without an index or a row it returns an empty string.
    return m_indexCursor->tag().keyOf(RowBufferHeader::image(buffer),
                                      static_cast<std::uint32_t>(std::max(0, RowBufferHeader::physicalRecNo(buffer))));
}

int DbfTable::compareKeys(std::string_view a, std::string_view b) const {
    // Without an index, every pair of keys compares as equal.
    return m_indexCursor != nullptr ? m_indexCursor->tag().compareKeys(a, b) : 0;
}

int DbfTable::keySize() const { return m_indexCursor != nullptr ? m_indexCursor->tag().format().length : 0; }

std::string DbfTable::prepareKey(const Variant& value) {
    if (m_indexCursor == nullptr) return {};
    // Builds a whole, translated key. A value that cannot be keyed gives the same empty string as
    // having no index.
    return keyForValue(m_indexCursor->tag(), value, false, true).value_or(std::string());
}

}  // namespace dataset
