// One index of an index file (the single index of an .ndx, a tag of an .mdx): its key
// expression bound to the table, the key form its file stores, its options, and its B-tree;
// with the key maintenance that appending, rewriting and rebuilding ask of it.
//
// Stored keys: character keys are the expression's text padded to its width and compare byte
// by byte; numeric keys are 8-byte doubles in .ndx files and 12-byte decimal numbers in .mdx
// files; date keys are Julian day numbers as 8-byte doubles in both (or another DateKeyForm in
// files written that way elsewhere). A descending index keeps its keys from the greatest to
// the least; equal keys are in ascending record order in the files we write (files written
// elsewhere may keep them in any order).
#pragma once

#include "dbf/dbf_file.h"
#include "dbf/index/btree.h"
#include "dbf/index/expression.h"
#include "dbf/index/index_key.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dbf::index {

struct TagOptions {
    bool unique = false;
    bool descending = false;     // .mdx tags only
    std::string forExpression;   // .mdx tags only: records for which it is false have no key
};

// Told how far a build has read the table (position of max records); it may raise to end the
// build, which then has written nothing.
using BuildProgress = std::function<void(int position, int max)>;

// The keys of a build: stored key and record number, in the index's order.
using BuildEntries = std::vector<std::pair<std::string, std::uint32_t>>;

// How an index file stores the keys of a date expression: Julian day numbers as doubles (the
// dBase form), days counted from 1 January 1900 as doubles (as some other programs write
// them), or "YYYYMMDD" texts, character keys of length 8 (blanks for the blank date). The
// blank date is 0 in both number forms.
enum class DateKeyForm { dkJulianDay, dkDaysFrom1900, dkText };

// How a file format stores numbers.
enum class NumericKeyForm { nkDouble, nkDecimal };

// The stored form of a tag's keys: 'C', 'N' or 'D' and the length of every key.
struct StoredKeyFormat {
    char type = 'C';
    int length = 0;
    NumericKeyForm numbers = NumericKeyForm::nkDouble;
};

// The longest character key the formats take.
inline constexpr int kMaxCharacterKeyLength = 100;

class IndexTag {
public:
    // Parses the key (and FOR) expression against the table's fields; raises
    // ExpressionParserError when they do not parse, DbfError for a key the formats cannot
    // store (logical, or text longer than kMaxCharacterKeyLength). A file written elsewhere
    // may give its character keys another length than the expression's width
    // (characterKeyLength); keys are then padded or cut to it.
    IndexTag(const DbfFile& table, std::string name, std::string expression, TagOptions options,
             NumericKeyForm numbers, NodeStore& store, int characterKeyLength = 0);
    IndexTag(const IndexTag&) = delete;
    IndexTag& operator=(const IndexTag&) = delete;

    const std::string& name() const { return m_name; }
    const std::string& expression() const { return m_expression; }
    const TagOptions& options() const { return m_options; }
    const StoredKeyFormat& format() const { return m_format; }
    // Other programs keep the keys of a date expression in other forms; after this call the tag
    // stores, searches and compares its date keys in that form (nothing for other expressions).
    void setDateKeyForm(DateKeyForm form);
    DateKeyForm dateKeyForm() const { return m_dateKeyForm; }
    ValueType expressionType() const { return m_key.expression().type(); }
    // Whether the expression is a single field of the table.
    bool isSingleField() const;

    // <0, 0 or >0 in the tag's order (descending turned round).
    int compareKeys(std::string_view a, std::string_view b) const;
    // The stored key of a record image.
    std::string keyOf(const char* record, std::uint32_t recNo) const;
    // Whether the record belongs in the index (its FOR condition holds).
    bool accepts(const char* record, std::uint32_t recNo) const;
    // The stored key for a value to search for; raises ExpressionError when the value's type
    // does not fit the key. A shorter text is padded, so it finds itself as a whole key.
    std::string keyFromValue(const Value& value) const;

    BTree& tree() { return m_tree; }
    // Another program took the index out of its file (or replaced the file): the tag stays
    // only for the cursors that stood on it, which report it gone.
    bool removed() const { return m_removed; }
    void markRemoved() { m_removed = true; }

    // Key maintenance. insertRecord raises DbfKeyViolationError when the index is unique and
    // holds the key already; updateRecord raises it without having changed anything.
    void insertRecord(std::uint32_t recNo, const char* record);
    // Raise DbfKeyViolationError where insertRecord or updateRecord would, writing nothing.
    void checkInsert(std::uint32_t recNo, const char* record);
    void checkUpdate(std::uint32_t recNo, const char* oldRecord, const char* newRecord);
    void removeRecord(std::uint32_t recNo, const char* record);
    void updateRecord(std::uint32_t recNo, const char* oldRecord, const char* newRecord);
    // A new tree of the table's records, in two steps: collectKeys reads the keys and writes
    // nothing (a unique index keeps the first record of each key); build writes them into
    // fresh pages. Old pages are the caller's.
    BuildEntries collectKeys(DbfFile& table, const BuildProgress& progress = {}) const;
    void build(const BuildEntries& entries);

private:
    [[noreturn]] void refuseKey() const;
    std::string storedKey(std::string expressionKey) const;
    void removeByRecordNumber(std::uint32_t recNo);

    const DbfFile& m_table;
    std::string m_name;
    std::string m_expression;
    TagOptions m_options;
    KeyExpression m_key;
    std::optional<Expression> m_for;
    StoredKeyFormat m_format;
    DateKeyForm m_dateKeyForm = DateKeyForm::dkJulianDay;
    BTree m_tree;
    bool m_removed = false;
};

}  // namespace dbf::index
