// A position in one index's key order, with key searches and an optional key range. The
// cursor keeps the key and record number it stands on, not pages: each step finds its place
// again from the root, so it stays right while the index changes under it (by this program or
// by another one sharing the file), and an entry that went away just moves it to the next one.
//
// Character search keys shorter than the index's key length are partial: they find, and in a
// range bound, every key that begins with them.
#pragma once

#include "dbf/index/index_tag.h"
#include "dbf/index/tagged_index_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dbf::index {

enum class SearchType { stEqual, stGreaterEqual, stGreater };

class TagCursor {
public:
    TagCursor(TaggedIndexFile& file, IndexTag& tag) : m_file(file), m_tag(tag) {}

    IndexTag& tag() const { return m_tag; }

    // Before the first entry of the range / after its last one.
    void first();
    void last();
    // One entry on / back; false (standing after the last / before the first) when none.
    bool next();
    bool prior();
    bool onEntry() const { return m_state == State::OnEntry; }
    bool beforeFirst() const { return m_state == State::BeforeFirst; }
    bool afterLast() const { return m_state == State::AfterLast; }
    std::uint32_t recNo() const { return m_recNo; }
    const std::string& key() const { return m_key; }

    // stEqual: to the first entry with the key, or nowhere (the cursor stays) when none.
    // stGreaterEqual / stGreater: to the first entry at / after the key, or after the last.
    // True when the cursor stands on an entry that fits the search.
    bool search(std::string_view key, SearchType type);
    // To the entry of record recNo whose image is record; false (the cursor stays) when the
    // index holds none for it.
    bool gotoRecord(std::uint32_t recNo, const char* record);
    // <0, 0 or >0: the current entry's key against key, partial for a shorter character key.
    int compareCurrent(std::string_view key) const;

    // Only entries with low <= key <= high (bounds partial as above). Moves before the first.
    void setRange(std::string low, std::string high);
    void cancelRange();
    bool hasRange() const { return m_low.has_value(); }

    // Entries in the range, and the current entry's place among them (1 for the first; 0
    // before the first, count + 1 after the last). Both walk the index.
    std::int64_t count();
    std::int64_t sequentialNumber();
    // To the entry at that place; before the first for 0 or less, after the last beyond.
    void setSequentialNumber(std::int64_t number);

private:
    enum class State { BeforeFirst, OnEntry, AfterLast };

    int compareBound(std::string_view entryKey, std::string_view bound) const;
    SeekTarget boundTarget(std::string_view key, bool after) const;
    bool inRange(const std::string& key) const;
    bool take(const TreePath& path);

    TaggedIndexFile& m_file;
    IndexTag& m_tag;
    State m_state = State::BeforeFirst;
    std::string m_key;
    std::uint32_t m_recNo = 0;
    std::optional<std::string> m_low;
    std::optional<std::string> m_high;
};

}  // namespace dbf::index
