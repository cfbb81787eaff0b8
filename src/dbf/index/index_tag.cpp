// Index keys of records, their order, and keeping them in step with the table.
#include "dbf/index/index_tag.h"

#include "dbf/index/bcd_key.h"
#include "dbf/index/index_errors.h"
#include "dbf/index/julian_date.h"
#include "dbf/index/table_fields.h"

#include <algorithm>
#include <cstring>

namespace dbf::index {

namespace {

// 1 January 1900, day 0 of the date keys of dkDaysFrom1900.
constexpr JulianDay kJulianDayOf1900 = 2415021;

// Parses the key against the table's fields. A character key wider than kMaxCharacterKeyLength,
// such as a width of 120, is refused with a DbfError that names the index.
KeyExpression parseKey(const DbfFile& table, const std::string& name, const std::string& text)
{
    KeyExpression key(parseTableExpression(table, text));
    if (key.format().type == KeyType::ktCharacter && key.format().length > kMaxCharacterKeyLength)
        throw DbfError("The key of index \"" + name + "\" is " + std::to_string(key.format().length) +
                       " characters long; an index key holds at most " + std::to_string(kMaxCharacterKeyLength) + ".");
    return key;
}

// Numeric keys become 12-byte-style decimal 'N' keys (kBcdKeyLength) for nkDecimal and 8-byte
// doubles otherwise. Dates are 8-byte 'D' keys whatever the numeric form.
StoredKeyFormat storedFormat(const KeyFormat& format, NumericKeyForm numbers)
{
    switch (format.type) {
    case KeyType::ktCharacter: return {'C', format.length, numbers};
    case KeyType::ktNumeric:
        return {'N', numbers == NumericKeyForm::nkDecimal ? kBcdKeyLength : kNumericKeyLength, numbers};
    case KeyType::ktDate: return {'D', kNumericKeyLength, numbers};
    }
    return {};
}

}  // namespace

// Members are initialised in declaration order, and the list relies on it: m_key needs m_name and
// m_expression, and m_format needs m_key. The tree's comparator captures this and reads m_format
// and m_options only when called, so later changes to the format take effect in comparisons.
IndexTag::IndexTag(const DbfFile& table, std::string name, std::string expression, TagOptions options,
                   NumericKeyForm numbers, NodeStore& store, int characterKeyLength)
    : m_table(table),
      m_name(std::move(name)),
      m_expression(std::move(expression)),
      m_options(std::move(options)),
      m_key(parseKey(table, m_name, m_expression)),
      m_format(storedFormat(m_key.format(), numbers)),
      m_tree(store, [this](std::string_view a, std::string_view b) { return compareKeys(a, b); }, m_name)
{
    // A characterKeyLength of 0 or less keeps the expression's width. Only character keys are
    // overridden.
    if (m_format.type == 'C' && characterKeyLength > 0) m_format.length = characterKeyLength;
    // An empty FOR text leaves m_for empty, and accepts then takes every record.
    if (!m_options.forExpression.empty())
        m_for = parseFilterExpression(m_options.forExpression, TableSchema(table));
}

void IndexTag::setDateKeyForm(DateKeyForm form)
{
    // Acts only for date expressions, and repeating the current form does nothing. dkText stores
    // 8-byte 'C' keys; both day-number forms store 'D' keys.
    if (expressionType() != ValueType::vtDate || form == m_dateKeyForm) return;
    m_format = form == DateKeyForm::dkText ? StoredKeyFormat{'C', kNumericKeyLength, m_format.numbers}
                                           : StoredKeyFormat{'D', kNumericKeyLength, m_format.numbers};
    m_dateKeyForm = form;
}

bool IndexTag::isSingleField() const
{
    // True when the whole expression text is found as a field, such as "NAME", but not
    // "NAME+CITY".
    return TableSchema(m_table).findField(m_expression).has_value();
}

int IndexTag::compareKeys(std::string_view a, std::string_view b) const
{
    int order = 0;
    // The comparison follows the stored form, not the expression type: text dates compare byte by
    // byte, and day numbers compare as doubles. Negating for descending keeps equal keys at 0.
    if (m_format.type == 'N' && m_format.numbers == NumericKeyForm::nkDecimal) {
        order = compareBcdKeys(a, b);
    } else if (m_format.type == 'C') {
        order = index::compareKeys({KeyType::ktCharacter, m_format.length}, a, b);
    } else {
        order = index::compareKeys({KeyType::ktNumeric, kNumericKeyLength}, a, b);
    }
    return m_options.descending ? -order : order;
}

std::string IndexTag::storedKey(std::string expressionKey) const
{
    if (m_dateKeyForm == DateKeyForm::dkText) return dateToDtos(static_cast<JulianDay>(decodeDoubleKey(expressionKey)));
    if (m_dateKeyForm == DateKeyForm::dkDaysFrom1900) {
        const double day = decodeDoubleKey(expressionKey);
        // The blank date keeps its 0 key instead of becoming -2415021. Julian day 2451545 is
        // stored as 36524.
        if (day == kBlankDate) return expressionKey;
        return index::keyFromValue(Value::numeric(day - kJulianDayOf1900), {KeyType::ktNumeric, kNumericKeyLength});
    }
    if (m_format.type == 'N' && m_format.numbers == NumericKeyForm::nkDecimal)
        return bcdKeyFromNumber(decodeDoubleKey(expressionKey));
    // Character keys are padded or cut to the stored length, which characterKeyLength may have set
    // apart from the expression's width.
    if (m_format.type == 'C') expressionKey.resize(static_cast<std::size_t>(m_format.length), ' ');
    return expressionKey;
}

std::string IndexTag::keyOf(const char* record, std::uint32_t recNo) const
{
    return storedKey(m_key.key(TableRecord(m_table, record, recNo)));
}

bool IndexTag::accepts(const char* record, std::uint32_t recNo) const
{
    return !m_for || m_for->evaluateLogical(TableRecord(m_table, record, recNo));
}

std::string IndexTag::keyFromValue(const Value& value) const
{
    // Goes through storedKey just as keyOf does, so a searched value matches the stored keys in
    // every date and number form.
    return storedKey(index::keyFromValue(value, m_key.format()));
}

namespace {
bool holdsKeyOfAnotherRecord(BTree& tree, const IndexTag& tag, const std::string& key, std::uint32_t recNo)
{
    // Seeks the start of the run of equal keys and walks it, using the tag's own comparison, so
    // descending order holds. The record's own entry does not count, which lets an update keep its
    // key.
    TreePath path = tree.seek({key, 0, SeekTarget::AtKeyStart});
    while (path.onEntry() && tag.compareKeys(path.key(), key) == 0) {
        if (path.recNo() != recNo) return true;
        if (!tree.next(path)) break;
    }
    return false;
}
}  // namespace

[[noreturn]] void IndexTag::refuseKey() const
{
    throw DbfKeyViolationError("Key violation: the unique index \"" + m_name + "\" already holds this key.");
}

void IndexTag::checkInsert(std::uint32_t recNo, const char* record)
{
    // A record whose FOR condition fails has no key and never violates uniqueness.
    if (m_options.unique && accepts(record, recNo) && holdsKeyOfAnotherRecord(m_tree, *this, keyOf(record, recNo), recNo))
        refuseKey();
}

void IndexTag::checkUpdate(std::uint32_t recNo, const char* oldRecord, const char* newRecord)
{
    if (!m_options.unique || !accepts(newRecord, recNo)) return;
    const std::string newKey = keyOf(newRecord, recNo);
    // A record that keeps its key needs no search.
    if (accepts(oldRecord, recNo) && compareKeys(keyOf(oldRecord, recNo), newKey) == 0) return;
    if (holdsKeyOfAnotherRecord(m_tree, *this, newKey, recNo)) refuseKey();
}

void IndexTag::insertRecord(std::uint32_t recNo, const char* record)
{
    if (!accepts(record, recNo)) return;
    const std::string key = keyOf(record, recNo);
    // The check comes before the insert, so a refused key leaves the tree unchanged.
    if (m_options.unique && holdsKeyOfAnotherRecord(m_tree, *this, key, recNo)) refuseKey();
    m_tree.insert(key, recNo);
}

void IndexTag::removeRecord(std::uint32_t recNo, const char* record)
{
    if (!accepts(record, recNo)) return;
    // When the stored key is not found, a non-unique index falls back to a scan by record number;
    // a unique index does not.
    if (!m_tree.remove(keyOf(record, recNo), recNo) && !m_options.unique) removeByRecordNumber(recNo);
}

void IndexTag::removeByRecordNumber(std::uint32_t recNo)
{
    // The record's key was not where its image said: the image was stale or another program
    // changed the record. Whatever key the index holds for it goes.
    std::vector<std::string> keys;
    // Keys are gathered first and removed afterwards, so the tree is not changed while forEach
    // walks it. The scan reads the whole index.
    m_tree.forEach([&](const std::string& key, std::uint32_t r) {
        if (r == recNo) keys.push_back(key);
    });
    for (const std::string& key : keys) m_tree.remove(key, recNo);
}

void IndexTag::updateRecord(std::uint32_t recNo, const char* oldRecord, const char* newRecord)
{
    const bool wasIn = accepts(oldRecord, recNo);
    const bool isIn = accepts(newRecord, recNo);
    const std::string oldKey = wasIn ? keyOf(oldRecord, recNo) : std::string();
    const std::string newKey = isIn ? keyOf(newRecord, recNo) : std::string();
    // The same key with the record still in the index writes nothing. When FOR turns false the
    // entry is only removed; when it turns true the key is only inserted.
    if (wasIn && isIn && compareKeys(oldKey, newKey) == 0) return;
    // The uniqueness check comes before the removal, so a refused update leaves the old entry in
    // place.
    if (isIn && m_options.unique && holdsKeyOfAnotherRecord(m_tree, *this, newKey, recNo)) refuseKey();
    if (wasIn && !m_tree.remove(oldKey, recNo) && !m_options.unique) removeByRecordNumber(recNo);
    if (isIn) m_tree.insert(newKey, recNo);
}

BuildEntries IndexTag::collectKeys(DbfFile& table, const BuildProgress& progress) const
{
    BuildEntries entries;
    // At least one byte, so data() points to usable storage even when the record size is 0.
    std::vector<char> record(static_cast<std::size_t>(std::max(table.recordSize(), 1)));
    const int count = table.recordCount();
    // About a hundred reports however long the table, and always the first and the last.
    const int step = std::max(1, count / 100);
    if (progress) progress(0, count);
    for (int recNo = 1; recNo <= count; ++recNo) {
        // A short read ends the scan, and the records after it get no keys.
        if (table.readRecord(recNo, record.data()) < table.recordSize()) break;
        const auto r = static_cast<std::uint32_t>(recNo);
        if (accepts(record.data(), r)) entries.emplace_back(keyOf(record.data(), r), r);
        if (progress && (recNo % step == 0 || recNo == count)) progress(recNo, count);
    }
    // Ties are ordered by record number, so equal keys stay in ascending record order even in a
    // descending index, whose compareKeys reverses only the keys.
    std::stable_sort(entries.begin(), entries.end(), [this](const auto& a, const auto& b) {
        const int order = compareKeys(a.first, b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    if (m_options.unique) {
        // On the sorted entries this keeps the first of each run, which is the lowest record
        // number: records 3 and 7 with key "AB" leave only 3.
        const auto end = std::unique(entries.begin(), entries.end(),
                                     [this](const auto& a, const auto& b) { return compareKeys(a.first, b.first) == 0; });
        entries.erase(end, entries.end());
    }
    return entries;
}

// Writes entries already collected, so a progress handler that aborts during collectKeys leaves
// the tree untouched.
void IndexTag::build(const BuildEntries& entries) { m_tree.build(entries); }

}  // namespace dbf::index
