// Stepping, searching and ranges over one index.
#include "dbf/index/tag_cursor.h"

#include <cstring>

namespace dbf::index {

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
    return {target, 0, after ? SeekTarget::AfterKey : SeekTarget::AtKeyStart};
}

bool TagCursor::inRange(const std::string& key) const
{
    if (m_low && compareBound(key, *m_low) < 0) return false;
    if (m_high && compareBound(key, *m_high) > 0) return false;
    return true;
}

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

void TagCursor::first() { m_state = State::BeforeFirst; }
void TagCursor::last() { m_state = State::AfterLast; }

bool TagCursor::next()
{
    TaggedIndexFile::Access access(m_file, false);
    BTree& tree = m_tag.tree();
    TreePath path;
    switch (m_state) {
    case State::AfterLast: return false;
    case State::BeforeFirst: path = m_low ? tree.seek(boundTarget(*m_low, false)) : tree.first(); break;
    case State::OnEntry:
        path = tree.seek({m_key, m_recNo, SeekTarget::AtRecord});
        // Still there: step past it. Gone: the path already stands on what followed it.
        if (path.onEntry() && path.recNo() == m_recNo && m_tag.compareKeys(path.key(), m_key) == 0) tree.next(path);
        break;
    }
    if (!take(path)) {
        m_state = State::AfterLast;
        return false;
    }
    return true;
}

bool TagCursor::prior()
{
    TaggedIndexFile::Access access(m_file, false);
    BTree& tree = m_tag.tree();
    TreePath path;
    switch (m_state) {
    case State::BeforeFirst: return false;
    case State::AfterLast:
        if (m_high) {
            path = tree.seek(boundTarget(*m_high, true));
            if (!path.onEntry()) path = tree.last();
            else tree.prior(path);
        } else {
            path = tree.last();
        }
        break;
    case State::OnEntry:
        path = tree.seek({m_key, m_recNo, SeekTarget::AtRecord});
        if (!path.onEntry()) path = tree.last();
        else tree.prior(path);
        break;
    }
    if (!path.onEntry() || !inRange(path.key())) {
        m_state = State::BeforeFirst;
        return false;
    }
    m_state = State::OnEntry;
    m_key = path.key();
    m_recNo = path.recNo();
    return true;
}

bool TagCursor::search(std::string_view key, SearchType type)
{
    TaggedIndexFile::Access access(m_file, false);
    BTree& tree = m_tag.tree();
    const TreePath path = tree.seek(boundTarget(key, type == SearchType::stGreater));
    if (type == SearchType::stEqual) {
        if (!path.onEntry() || compareBound(path.key(), key) != 0 || !inRange(path.key())) return false;
        return take(path);
    }
    return take(path);
}

bool TagCursor::gotoRecord(std::uint32_t recNo, const char* record)
{
    TaggedIndexFile::Access access(m_file, false);
    if (!m_tag.accepts(record, recNo)) return false;
    const std::string key = m_tag.keyOf(record, recNo);
    const TreePath path = m_tag.tree().seek({key, recNo, SeekTarget::AtRecord});
    if (!path.onEntry() || path.recNo() != recNo || m_tag.compareKeys(path.key(), key) != 0) return false;
    return take(path);
}

int TagCursor::compareCurrent(std::string_view key) const { return compareBound(m_key, key); }

void TagCursor::setRange(std::string low, std::string high)
{
    m_low = std::move(low);
    m_high = std::move(high);
    m_state = State::BeforeFirst;
}

void TagCursor::cancelRange()
{
    m_low.reset();
    m_high.reset();
}

std::int64_t TagCursor::count()
{
    TagCursor walker(m_file, m_tag);
    walker.m_low = m_low;
    walker.m_high = m_high;
    std::int64_t n = 0;
    while (walker.next()) ++n;
    return n;
}

std::int64_t TagCursor::sequentialNumber()
{
    if (m_state == State::BeforeFirst) return 0;
    if (m_state == State::AfterLast) return count() + 1;
    TagCursor walker(m_file, m_tag);
    walker.m_low = m_low;
    walker.m_high = m_high;
    std::int64_t n = 0;
    while (walker.next()) {
        ++n;
        if (walker.m_recNo == m_recNo && m_tag.compareKeys(walker.m_key, m_key) == 0) return n;
        if (m_tag.compareKeys(walker.m_key, m_key) > 0) break;
    }
    return n;
}

void TagCursor::setSequentialNumber(std::int64_t number)
{
    first();
    for (std::int64_t i = 0; i < number; ++i)
        if (!next()) return;
}

}  // namespace dbf::index
