// Stepping, searching and ranges over one index.
#include "dbf/index/tag_cursor.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dbf::index {

// For a character index and a bound shorter than its keys, only the bound's bytes are compared, so
// every key that begins with the bound compares equal ("AB" against "ABC  " gives 0); the result
// is folded to -1, 0 or 1 and negated for a descending index.
int TagCursor::compareBound(std::string_view entryKey, std::string_view bound) const
{
    const StoredKeyFormat& format = m_tag.format();
    if (format.type == 'C' && bound.size() < static_cast<std::size_t>(format.length)) {
        const std::size_t n = std::min(entryKey.size(), bound.size());
        int order = n == 0 ? 0 : std::memcmp(entryKey.data(), bound.data(), n);
        order = order < 0 ? -1 : (order > 0 ? 1 : 0);
        return m_tag.options().descending ? -order : order;
    }
    return m_tag.compareKeys(entryKey, bound);
}

SeekTarget TagCursor::boundTarget(std::string_view key, bool after) const
{
    const StoredKeyFormat& format = m_tag.format();
    std::string target(key);
    if (format.type == 'C' && target.size() < static_cast<std::size_t>(format.length)) {
        // The least (or, past the key, the greatest) key with this beginning in the index's
        // order.
        const bool low = after == m_tag.options().descending;
        target.resize(static_cast<std::size_t>(format.length), low ? '\0' : '\xFF');
        return {target, 0, after ? SeekTarget::AfterKey : SeekTarget::AtKeyStart};
    }
    // Full-length and non-character keys are sought exactly as given.
    return {target, 0, after ? SeekTarget::AfterKey : SeekTarget::AtKeyStart};
}

bool TagCursor::inRange(const std::string& key) const
{
    if (m_low && compareBound(key, *m_low) < 0) return false;
    if (m_high && compareBound(key, *m_high) > 0) return false;
    return true;
}

// Off the tree means past the end; an entry out of range puts the cursor before the first when it
// lies below the low bound, and after the last otherwise.
bool TagCursor::take(const TreePath& path)
{
    if (!path.onEntry()) {
        m_state = State::AfterLast;
        return false;
    }
    if (!inRange(path.key())) {
        m_state = m_low && compareBound(path.key(), *m_low) < 0 ? State::BeforeFirst : State::AfterLast;
        return false;
    }
    m_state = State::OnEntry;
    m_key = path.key();
    m_recNo = path.recNo();
    return true;
}

void TagCursor::checkPresent() const
{
    if (m_tag.removed())
        throw DbfInvalidIndexError("Index \"" + m_tag.name() + "\" was removed from \"" + m_file.fileName() +
                                   "\" by another program.");
}

bool TagCursor::pathToCurrent(std::uint64_t generation)
{
    // Within one generation the kept path is still right; otherwise the entry is sought again from
    // the root by key and record number.
    if (m_pathGeneration == generation && m_path.onEntry()) return true;
    m_path = m_tag.tree().seek({m_key, m_recNo, SeekTarget::AtRecord});
    m_pathGeneration = generation;
    // True only when the seek landed on exactly that key and record; otherwise the path stands on
    // whatever followed it.
    return m_path.onEntry() && m_path.recNo() == m_recNo && m_tag.compareKeys(m_path.key(), m_key) == 0;
}

void TagCursor::first()
{
    m_state = State::BeforeFirst;
    m_placeJustLooked = false;
}

void TagCursor::last()
{
    m_state = State::AfterLast;
    m_placeJustLooked = false;
}

bool TagCursor::next()
{
    m_placeJustLooked = false;
    if (m_state == State::AfterLast) return false;
    TaggedIndexFile::Access access(m_file, false);
    checkPresent();
    BTree& tree = m_tag.tree();
    const std::uint64_t generation = access.generation();
    const bool fromStart = m_state == State::BeforeFirst;
    bool stepped = false;
    if (fromStart) {
        // Without a low bound, stepping on from before the first starts at the tree's first entry.
        m_path = m_low ? tree.seek(boundTarget(*m_low, false)) : tree.first();
    } else if (pathToCurrent(generation)) {
        tree.next(m_path);
        stepped = true;
    }
    // (An entry that went away left the path on what followed it.)
    m_pathGeneration = generation;
    // A place is advanced only when the old one was known as of this count of changes; otherwise
    // it is left unknown (0), and sequentialNumber counts it when asked.
    const bool knewPlace = m_placeChanges == access.changes();
    m_placeChanges = 0;
    if (!take(m_path)) {
        m_state = State::AfterLast;
        return false;
    }
    if (fromStart || (stepped && knewPlace)) {
        m_place = fromStart ? 1 : m_place + 1;
        m_placeChanges = access.changes();
        m_placeJustLooked = true;
    }
    return true;
}

bool TagCursor::prior()
{
    m_placeJustLooked = false;
    if (m_state == State::BeforeFirst) return false;
    TaggedIndexFile::Access access(m_file, false);
    checkPresent();
    BTree& tree = m_tag.tree();
    const std::uint64_t generation = access.generation();
    const bool fromEnd = m_state == State::AfterLast;
    const bool knewPlace = m_placeChanges == access.changes();
    bool stepped = false;
    m_placeChanges = 0;
    if (fromEnd) {
        if (m_high) {
            // The seek lands just past the high bound, so one step back reaches the range's last
            // entry; a seek that fell off the end leaves the tree's last entry.
            m_path = tree.seek(boundTarget(*m_high, true));
            if (!m_path.onEntry()) m_path = tree.last();
            else tree.prior(m_path);
        } else {
            m_path = tree.last();
        }
    } else {
        stepped = pathToCurrent(generation);
        // A vanished current entry left the path on its follower, so stepping back lands on the
        // entry before it.
        if (!m_path.onEntry()) m_path = tree.last();
        else tree.prior(m_path);
    }
    m_pathGeneration = generation;
    if (!m_path.onEntry() || !inRange(m_path.key())) {
        m_state = State::BeforeFirst;
        return false;
    }
    m_state = State::OnEntry;
    m_key = m_path.key();
    m_recNo = m_path.recNo();
    // Coming from the end, the place is the count when that count is still current.
    if (fromEnd && m_countChanges == access.changes()) {
        m_place = m_count;
        m_placeChanges = access.changes();
        m_placeJustLooked = true;
    } else if (stepped && knewPlace) {
        --m_place;
        m_placeChanges = access.changes();
        m_placeJustLooked = true;
    }
    return true;
}

bool TagCursor::search(std::string_view key, SearchType type)
{
    m_placeJustLooked = false;
    TaggedIndexFile::Access access(m_file, false);
    checkPresent();
    // Only stGreater seeks past the key. A failed stEqual returns before the cursor's state is
    // touched, so the cursor stays where it was.
    TreePath path = m_tag.tree().seek(boundTarget(key, type == SearchType::stGreater));
    if (type == SearchType::stEqual && (!path.onEntry() || compareBound(path.key(), key) != 0 || !inRange(path.key())))
        return false;
    m_path = std::move(path);
    m_pathGeneration = access.generation();
    m_placeChanges = 0;
    return take(m_path);
}

bool TagCursor::gotoRecord(std::uint32_t recNo, const char* record)
{
    m_placeJustLooked = false;
    TaggedIndexFile::Access access(m_file, false);
    checkPresent();
    // A record the tag does not take has no entry to go to.
    if (!m_tag.accepts(record, recNo)) return false;
    const std::string key = m_tag.keyOf(record, recNo);
    TreePath path = m_tag.tree().seek({key, recNo, SeekTarget::AtRecord});
    if (!path.onEntry() || path.recNo() != recNo || m_tag.compareKeys(path.key(), key) != 0) return false;
    m_path = std::move(path);
    m_pathGeneration = access.generation();
    m_placeChanges = 0;
    return take(m_path);
}

int TagCursor::compareCurrent(std::string_view key) const { return compareBound(m_key, key); }

void TagCursor::setRange(std::string low, std::string high)
{
    m_low = std::move(low);
    m_high = std::move(high);
    m_state = State::BeforeFirst;
    m_placeChanges = 0;
    m_placeJustLooked = false;
    m_countChanges = 0;
}

void TagCursor::cancelRange()
{
    m_low.reset();
    m_high.reset();
    m_placeChanges = 0;
    m_placeJustLooked = false;
    m_countChanges = 0;
}

const TagCursor::Places& TagCursor::places(std::uint64_t changes, bool again)
{
    if (again || m_places.changes != changes) {
        // The stamp is cleared first, so a count that throws leaves the map marked stale.
        m_places.changes = 0;
        m_places.leaves = m_tag.tree().countLeaves();
        m_places.leafOf.clear();
        for (std::size_t i = 0; i < m_places.leaves.pages.size(); ++i) m_places.leafOf[m_places.leaves.pages[i]] = i;
        m_places.changes = changes;
    }
    return m_places;
}

std::int64_t TagCursor::entriesBefore(const TreePath& path, std::uint64_t changes)
{
    // An empty path stands past the last entry, so every entry lies before it.
    if (path.frames.empty()) return places(changes).leaves.total();
    const TreePath::Frame& leaf = path.frames.back();
    auto found = std::as_const(m_places.leafOf).end();
    // Counted before a write in the last clock tick of the file's times, the leaves may be
    // others now: counted once more, they must hold the path's leaf.
    for (const bool again : {false, true}) {
        const Places& known = places(changes, again);
        found = known.leafOf.find(leaf.node.page);
        if (found != known.leafOf.end()) break;
    }
    if (found == std::as_const(m_places.leafOf).end())
        throw DbfInvalidIndexError("Index \"" + m_tag.name() + "\" is damaged: a leaf is not in its tree.");
    const std::int64_t inLeaf = std::clamp<std::int64_t>(leaf.index, 0, static_cast<std::int64_t>(leaf.node.keys.size()));
    // The entries of the earlier leaves plus the slot in this leaf: 40 before the leaf and slot 3
    // give 43.
    return m_places.leaves.before[found->second] + inLeaf;
}

std::int64_t TagCursor::rangeStart(std::uint64_t changes)
{
    if (!m_low) return 0;
    // The entries before the first key at the low bound.
    return entriesBefore(m_tag.tree().seek(boundTarget(*m_low, false)), changes);
}

std::int64_t TagCursor::rangeEnd(std::uint64_t changes)
{
    if (!m_high) return places(changes).leaves.total();
    // The entries before the first key past the high bound; the count is this end minus the start,
    // floored at 0.
    return entriesBefore(m_tag.tree().seek(boundTarget(*m_high, true)), changes);
}

std::int64_t TagCursor::count()
{
    TaggedIndexFile::Access access(m_file, false);
    checkPresent();
    const std::uint64_t changes = access.changes();
    if (m_countChanges != changes) {
        m_count = std::max<std::int64_t>(0, rangeEnd(changes) - rangeStart(changes));
        m_countChanges = changes;
    }
    return m_count;
}

std::int64_t TagCursor::sequentialNumber()
{
    if (m_state == State::BeforeFirst) return 0;
    if (m_state == State::AfterLast) return count() + 1;
    if (m_placeJustLooked) {
        // The place the last move found, as of the look at the file that move took: asked
        // again later, the file is looked at again.
        m_placeJustLooked = false;
        return m_place;
    }
    TaggedIndexFile::Access access(m_file, false);
    checkPresent();
    const std::uint64_t changes = access.changes();
    if (m_placeChanges == changes) return m_place;
    const bool present = pathToCurrent(access.generation());
    // A current entry that went away counts as standing just before what followed it.
    const std::int64_t place = entriesBefore(m_path, changes) - rangeStart(changes) + (present ? 1 : 0);
    m_place = std::max<std::int64_t>(0, place);
    m_placeChanges = changes;
    return m_place;
}

void TagCursor::setSequentialNumber(std::int64_t number)
{
    first();
    if (number <= 0) return;
    TaggedIndexFile::Access access(m_file, false);
    checkPresent();
    const std::uint64_t changes = access.changes();
    // The target is a zero-based position in the whole tag, so number 1 is the range's first
    // entry.
    const std::int64_t target = rangeStart(changes) + number - 1;
    if (target >= rangeEnd(changes)) {
        m_state = State::AfterLast;
        return;
    }
    for (const bool again : {false, true}) {
        const LeafCounts& leaves = places(changes, again).leaves;
        if (target >= leaves.total()) continue;
        // The leaf whose entries cover the target place (empty leaves cover none).
        const auto after = std::upper_bound(leaves.before.begin(), leaves.before.end(), target);
        // upper_bound gives the first leaf starting after the target, and the one before it is the
        // last leaf starting at or below it; empty leaves share the start of the next leaf, so
        // they are passed over. With before = {0, 4, 4, 9}, target 4 gives leaf 2, slot 0.
        const auto leaf = static_cast<std::size_t>(after - leaves.before.begin()) - 1;
        const TreeNode node = m_tag.tree().readLeaf(leaves.pages[leaf]);
        const auto slot = static_cast<std::size_t>(target - leaves.before[leaf]);
        // Counted before a write in the last clock tick, the leaf may hold other keys now.
        if (slot >= node.keys.size() || leaves.before[leaf + 1] - leaves.before[leaf] != static_cast<std::int64_t>(node.keys.size()))
            continue;
        // The leaf's key and record are sought again so that the cursor has a full path from the
        // root.
        m_path = m_tag.tree().seek({node.keys[slot], node.links[slot], SeekTarget::AtRecord});
        m_pathGeneration = access.generation();
        if (!take(m_path)) {
            m_state = State::AfterLast;
            return;
        }
        m_place = number;
        m_placeChanges = changes;
        m_placeJustLooked = true;
        return;
    }
    // Even freshly counted, the leaves did not agree with their own contents.
    throw DbfInvalidIndexError("Index \"" + m_tag.name() + "\" is damaged: its leaves do not hold the keys they count.");
}

}  // namespace dbf::index
