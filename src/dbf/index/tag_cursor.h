// A position in one index's key order, with key searches and an optional key range. The
// cursor's place is the key and record number it stands on, so that it stays right while the
// index changes under it (by this program or by another one sharing the file): after a change
// it finds that entry again from the root, and an entry that went away just moves it to the
// next one. While the file's generation (see tagged_index_file.h) stays the same, it steps on
// the path it already has. Places are counted from the number of entries of each leaf, read
// without decoding keys and read again after each change the file is sure of: while another
// program's write settles (a tenth of a second where file times carry fractions of a second),
// a further write in the same clock tick shows in the rows at once and in the places when the
// file has settled.
//
// Character search keys shorter than the index's key length are partial: they find, and in a
// range bound, every key that begins with them.
//
// An index that another program removed (or whose file it deleted or replaced) raises
// DbfInvalidIndexError at the next step, search or count.
#pragma once

#include "dbf/index/index_tag.h"
#include "dbf/index/tagged_index_file.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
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
    // before the first, count + 1 after the last).
    std::int64_t count();
    std::int64_t sequentialNumber();
    // To the entry at that place; before the first for 0 or less, after the last beyond.
    void setSequentialNumber(std::int64_t number);

private:
    enum class State { BeforeFirst, OnEntry, AfterLast };

    // The leaves of the tag with their entry counts, as of one count of the file's changes.
    struct Places {
        std::uint64_t changes = 0;
        LeafCounts leaves;
        std::unordered_map<std::uint32_t, std::size_t> leafOf;
    };

    int compareBound(std::string_view entryKey, std::string_view bound) const;
    SeekTarget boundTarget(std::string_view key, bool after) const;
    bool inRange(const std::string& key) const;
    bool take(const TreePath& path);
    // Raises DbfInvalidIndexError when the tag is no longer in its file.
    void checkPresent() const;
    // The path to the current entry, found again when the file changed since it was taken;
    // false when the entry is gone (the path then stands on what followed it).
    bool pathToCurrent(std::uint64_t generation);
    // The leaves counted as of the file's changes (again: counted anew whatever they are).
    const Places& places(std::uint64_t changes, bool again = false);
    // Entries before the path's place in the whole tag.
    std::int64_t entriesBefore(const TreePath& path, std::uint64_t changes);
    // The first place of the range and the place after its last entry, in the whole tag.
    std::int64_t rangeStart(std::uint64_t changes);
    std::int64_t rangeEnd(std::uint64_t changes);

    TaggedIndexFile& m_file;
    IndexTag& m_tag;
    State m_state = State::BeforeFirst;
    std::string m_key;
    std::uint32_t m_recNo = 0;
    std::optional<std::string> m_low;
    std::optional<std::string> m_high;
    // The path to the current entry and the generation it belongs to (0: none).
    TreePath m_path;
    std::uint64_t m_pathGeneration = 0;
    Places m_places;
    // The current entry's place and the range's count, each as of the file's changes (0:
    // unknown). The path follows every generation; places and counts only sure changes, so
    // that stepping while another program's write settles does not count the leaves again.
    std::int64_t m_place = 0;
    std::uint64_t m_placeChanges = 0;
    // The last move found m_place and nothing has asked for it since.
    bool m_placeJustLooked = false;
    std::int64_t m_count = 0;
    std::uint64_t m_countChanges = 0;
};

}  // namespace dbf::index
