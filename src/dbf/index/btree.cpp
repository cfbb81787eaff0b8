// B-tree search, stepping, insertion with node splits, removal with empty nodes taken out and
// single-child nodes folded into their parent, and bulk building from sorted entries.
#include "dbf/index/btree.h"

#include "dbf/index_file.h"

#include <algorithm>
#include <unordered_set>

namespace dbf::index {

// A path is on an entry when its leaf index names a key. Index -1 (before the first) and
// keys.size() (after the last) are the positions a failed step leaves behind.
bool TreePath::onEntry() const
{
    if (frames.empty()) return false;
    const Frame& leaf = frames.back();
    return leaf.index >= 0 && leaf.index < static_cast<int>(leaf.node.keys.size());
}

// key() and recNo() read the leaf entry under the path and require onEntry().
const std::string& TreePath::key() const
{
    const Frame& leaf = frames.back();
    return leaf.node.keys[static_cast<std::size_t>(leaf.index)];
}

std::uint32_t TreePath::recNo() const
{
    const Frame& leaf = frames.back();
    return leaf.node.links[static_cast<std::size_t>(leaf.index)];
}

// Returns only the entry count and child pages of a node; a leaf's record numbers are dropped.
NodeShape NodeStore::readShape(std::uint32_t page)
{
    TreeNode node = readNode(page);
    NodeShape shape;
    shape.leaf = node.leaf;
    shape.entries = node.keys.size();
    if (!node.leaf) shape.children = std::move(node.links);
    return shape;
}

void BTree::damaged(const std::string& problem) const
{
    // Always throws; the message names the index and the problem.
    throw DbfInvalidIndexError("Index \"" + m_name + "\" is damaged: " + problem + ".");
}

// Orders a leaf entry against a seek target. On equal keys, AtKeyStart counts the entry as reached
// and AtRecord orders by record number. AfterKey counts an equal entry as still before the target,
// so a scan passes the whole run of equal keys.
int BTree::compareEntry(const std::string& key, std::uint32_t recNo, const SeekTarget& target) const
{
    const int order = m_compare(key, target.key);
    if (order != 0) return order;
    switch (target.kind) {
    case SeekTarget::AtKeyStart: return 0;
    case SeekTarget::AtRecord: return recNo < target.recNo ? -1 : (recNo > target.recNo ? 1 : 0);
    case SeekTarget::AfterKey: return -1;
    }
    return 0;
}

TreeNode BTree::readChild(const TreeNode& parent, int index, std::size_t depth)
{
    // depth is the number of frames above parent. Stopping at kMaxDepth ends a descent through
    // page links that loop.
    if (depth + 1 >= static_cast<std::size_t>(kMaxDepth)) damaged("its tree is deeper than any real index");
    return m_store.readNode(parent.links[static_cast<std::size_t>(index)]);
}

// Descends from the root and returns a path on the first entry not before target, or after the
// last entry when there is none.
TreePath BTree::seek(const SeekTarget& target)
{
    TreePath path;
    TreeNode node = m_store.readNode(m_store.rootPage());
    while (!node.leaf) {
        const int n = static_cast<int>(node.keys.size());
        int index = 0;
        // Each separator is the greatest key of the child on its left. The scan therefore picks
        // the first child whose greatest key is not below the target (strictly above it for
        // AfterKey); when there is none, it takes the last link, index n.
        while (index < n) {
            const int order = m_compare(node.keys[static_cast<std::size_t>(index)], target.key);
            if (order > 0 || (order == 0 && target.kind != SeekTarget::AfterKey)) break;
            ++index;
        }
        TreeNode child = readChild(node, index, path.frames.size());
        path.frames.push_back({std::move(node), index});
        node = std::move(child);
    }
    path.frames.push_back({std::move(node), 0});
    // Equal keys may run on through the following leaves: the scan goes on until an entry
    // reaches the target.
    for (;;) {
        TreePath::Frame& leaf = path.frames.back();
        const int n = static_cast<int>(leaf.node.keys.size());
        int index = 0;
        while (index < n && compareEntry(leaf.node.keys[static_cast<std::size_t>(index)],
                                         leaf.node.links[static_cast<std::size_t>(index)], target) < 0)
            ++index;
        leaf.index = index;
        // A leaf scanned to its end hands over to the next nonempty leaf, and the scan repeats
        // there. Running out of leaves leaves the path after the last entry.
        if (index < n || !stepToNextLeaf(path)) break;
    }
    // Other programs may keep equal keys in any record order: a record that is not where the
    // order puts it is looked for through the whole run of its key.
    if (target.kind == SeekTarget::AtRecord && path.onEntry() && path.recNo() != target.recNo &&
        m_compare(path.key(), target.key) == 0) {
        // Fallback for AtRecord: restarts at the first entry of the key and steps through its run
        // until the record number matches. Without a match, the first result stands.
        TreePath run = seek({target.key, 0, SeekTarget::AtKeyStart});
        while (run.onEntry() && m_compare(run.key(), target.key) == 0) {
            if (run.recNo() == target.recNo) return run;
            if (!next(run)) break;
        }
    }
    return path;
}

// Follows the current frame's link, then the first link at each level down, ending on the first
// entry of a leaf (or index 0 of an empty one).
void BTree::descendLeftmost(TreePath& path)
{
    while (!path.frames.back().node.leaf) {
        const TreePath::Frame& frame = path.frames.back();
        TreeNode child = readChild(frame.node, frame.index, path.frames.size() - 1);
        path.frames.push_back({std::move(child), 0});
    }
    path.frames.back().index = 0;
}

void BTree::descendRightmost(TreePath& path)
{
    while (!path.frames.back().node.leaf) {
        const TreePath::Frame& frame = path.frames.back();
        TreeNode child = readChild(frame.node, frame.index, path.frames.size() - 1);
        // Interior frames take index keys.size(), their last link, since an interior node has one
        // more link than keys; the leaf takes its last entry.
        const int index = child.leaf ? static_cast<int>(child.keys.size()) - 1 : static_cast<int>(child.keys.size());
        path.frames.push_back({std::move(child), index});
    }
    path.frames.back().index = static_cast<int>(path.frames.back().node.keys.size()) - 1;
}

// Moves to the first entry of the next nonempty leaf. It finds the deepest interior frame that
// still has a link after its current one, cuts the path there, advances, and descends leftmost. At
// the end it returns false, with the leaf index one past its last key and the frames unchanged.
bool BTree::stepToNextLeaf(TreePath& path)
{
    // Empty leaves (which other writers may leave behind) are passed over.
    for (;;) {
        int level = static_cast<int>(path.frames.size()) - 2;
        while (level >= 0 && path.frames[static_cast<std::size_t>(level)].index >=
                                 static_cast<int>(path.frames[static_cast<std::size_t>(level)].node.keys.size()))
            --level;
        if (level < 0) {
            TreePath::Frame& leaf = path.frames.back();
            leaf.index = static_cast<int>(leaf.node.keys.size());
            return false;
        }
        path.frames.resize(static_cast<std::size_t>(level) + 1);
        ++path.frames.back().index;
        descendLeftmost(path);
        if (!path.frames.back().node.keys.empty()) return true;
    }
}

// Mirrors stepToNextLeaf: the deepest frame with a link before its current one is stepped back and
// followed rightmost. At the start of the tree the leaf index becomes -1.
bool BTree::stepToPriorLeaf(TreePath& path)
{
    for (;;) {
        int level = static_cast<int>(path.frames.size()) - 2;
        while (level >= 0 && path.frames[static_cast<std::size_t>(level)].index <= 0) --level;
        if (level < 0) {
            path.frames.back().index = -1;
            return false;
        }
        path.frames.resize(static_cast<std::size_t>(level) + 1);
        --path.frames.back().index;
        descendRightmost(path);
        if (!path.frames.back().node.keys.empty()) return true;
    }
}

TreePath BTree::first()
{
    TreePath path;
    path.frames.push_back({m_store.readNode(m_store.rootPage()), 0});
    descendLeftmost(path);
    // An empty first leaf is skipped; when every leaf is empty, the path ends after-last on one of
    // them.
    if (path.frames.back().node.keys.empty()) stepToNextLeaf(path);
    return path;
}

TreePath BTree::last()
{
    TreePath path;
    TreeNode root = m_store.readNode(m_store.rootPage());
    // Starts from the root's last link, or from its last entry when the root is itself a leaf.
    const int index = root.leaf ? static_cast<int>(root.keys.size()) - 1 : static_cast<int>(root.keys.size());
    path.frames.push_back({std::move(root), index});
    descendRightmost(path);
    if (path.frames.back().node.keys.empty()) stepToPriorLeaf(path);
    return path;
}

bool BTree::next(TreePath& path)
{
    if (path.frames.empty()) return false;
    TreePath::Frame& leaf = path.frames.back();
    // Within a leaf only the index moves; leaving it reads the next leaf from the store.
    if (leaf.index + 1 < static_cast<int>(leaf.node.keys.size())) {
        ++leaf.index;
        return true;
    }
    return stepToNextLeaf(path);
}

bool BTree::prior(TreePath& path)
{
    if (path.frames.empty()) return false;
    TreePath::Frame& leaf = path.frames.back();
    if (leaf.index - 1 >= 0) {
        // The clamp lets prior work from the after-last position: with three keys and index 3, it
        // moves to index 2.
        leaf.index = std::min(leaf.index - 1, static_cast<int>(leaf.node.keys.size()) - 1);
        if (leaf.index >= 0) return true;
    }
    return stepToPriorLeaf(path);
}

// Updates the separator that records a subtree's greatest key after that key changed. Walking up
// from level - 1, the first frame whose path went through a link with a separator (index <
// keys.size()) holds it. Frames passing through their last link have no separator, so the change
// belongs further up. If the walk reaches the root through last links, the key is the tree's
// maximum and nothing is stored.
void BTree::propagateMax(TreePath& path, std::size_t level, const std::string& key)
{
    for (std::size_t l = level; l-- > 0;) {
        TreePath::Frame& frame = path.frames[l];
        if (frame.index < static_cast<int>(frame.node.keys.size())) {
            std::string& separator = frame.node.keys[static_cast<std::size_t>(frame.index)];
            if (separator != key) {
                separator = key;
                m_store.writeNode(frame.node);
            }
            return;
        }
    }
}

void BTree::splitUpwards(TreePath& path, std::size_t level)
{
    const auto leafCapacity = static_cast<std::size_t>(m_store.nodeCapacity());
    const auto interiorCapacity = static_cast<std::size_t>(m_store.interiorCapacity());
    for (;;) {
        TreeNode& node = path.frames[level].node;
        // A node within its capacity (leaves and interior nodes have separate ones) is written,
        // and the climb ends. Otherwise the node is split, and the split can spill into the
        // parent.
        if (node.keys.size() <= (node.leaf ? leafCapacity : interiorCapacity)) {
            m_store.writeNode(node);
            return;
        }
        TreeNode right;
        right.page = m_store.allocatePage();
        right.leaf = node.leaf;
        const std::size_t middle = node.keys.size() / 2;
        std::string separator;
        // A leaf keeps its first middle entries and copies its new last key, the left half's
        // maximum, up as the separator. With 5 keys, middle is 2: the left keeps 2 and the right
        // gets 3.
        if (node.leaf) {
            right.keys.assign(node.keys.begin() + static_cast<std::ptrdiff_t>(middle), node.keys.end());
            right.links.assign(node.links.begin() + static_cast<std::ptrdiff_t>(middle), node.links.end());
            node.keys.resize(middle);
            node.links.resize(middle);
            separator = node.keys.back();
        } else {
            // An interior node moves its middle key up instead of keeping it. With 5 keys and 6
            // links, keys 0-1 and links 0-2 stay, key 2 rises, and keys 3-4 and links 3-5 go
            // right.
            separator = node.keys[middle];
            right.keys.assign(node.keys.begin() + static_cast<std::ptrdiff_t>(middle) + 1, node.keys.end());
            right.links.assign(node.links.begin() + static_cast<std::ptrdiff_t>(middle) + 1, node.links.end());
            node.keys.resize(middle);
            node.links.resize(middle + 1);
        }
        // The new page first, so that no written node ever points at an unwritten one.
        m_store.writeNode(right);
        m_store.writeNode(node);
        // Splitting the root adds a level: a new root whose only links are the two halves.
        if (level == 0) {
            TreeNode root;
            root.page = m_store.allocatePage();
            root.leaf = false;
            root.keys = {separator};
            root.links = {node.page, right.page};
            m_store.writeNode(root);
            m_store.setRootPage(root.page);
            return;
        }
        TreePath::Frame& parent = path.frames[level - 1];
        const auto at = static_cast<std::ptrdiff_t>(parent.index);
        // The left half keeps the parent's link at index. The separator goes at index and the
        // right page just after it, and the loop then checks the parent's size.
        parent.node.keys.insert(parent.node.keys.begin() + at, separator);
        parent.node.links.insert(parent.node.links.begin() + at + 1, right.page);
        --level;
    }
}

void BTree::insert(const std::string& key, std::uint32_t recNo)
{
    // Seeks the place this key and record number belong. An identical entry already present is
    // left alone, so inserting twice stores one entry.
    TreePath path = seek({key, recNo, SeekTarget::AtRecord});
    if (path.onEntry() && path.recNo() == recNo && m_compare(path.key(), key) == 0) return;
    // A seek that ran past the last entry restarts on the rightmost leaf and appends after its
    // last key.
    if (!path.onEntry()) {
        path = TreePath{};
        TreeNode root = m_store.readNode(m_store.rootPage());
        const int index = root.leaf ? 0 : static_cast<int>(root.keys.size());
        path.frames.push_back({std::move(root), index});
        descendRightmost(path);
        path.frames.back().index = static_cast<int>(path.frames.back().node.keys.size());
    }
    const std::size_t level = path.frames.size() - 1;
    TreeNode& leaf = path.frames[level].node;
    const auto at = static_cast<std::size_t>(path.frames[level].index);
    leaf.keys.insert(leaf.keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    leaf.links.insert(leaf.links.begin() + static_cast<std::ptrdiff_t>(at), recNo);
    // A new last entry can raise the leaf's maximum, which the separators above must record before
    // any split.
    if (at + 1 == leaf.keys.size()) propagateMax(path, level, key);
    splitUpwards(path, level);
}

bool BTree::remove(const std::string& key, std::uint32_t recNo)
{
    TreePath path = seek({key, recNo, SeekTarget::AtRecord});
    // Returns false when the exact key and record number are not in the tree.
    if (!path.onEntry() || path.recNo() != recNo || m_compare(path.key(), key) != 0) return false;
    const std::size_t level = path.frames.size() - 1;
    TreeNode& leaf = path.frames[level].node;
    const auto at = static_cast<std::size_t>(path.frames[level].index);
    const bool wasLast = at + 1 == leaf.keys.size();
    leaf.keys.erase(leaf.keys.begin() + static_cast<std::ptrdiff_t>(at));
    leaf.links.erase(leaf.links.begin() + static_cast<std::ptrdiff_t>(at));
    // An emptied leaf below the root is taken out of the tree; an emptied root leaf stays as the
    // empty tree.
    if (leaf.keys.empty() && level > 0) {
        removeNode(path, level);
        return true;
    }
    m_store.writeNode(leaf);
    // Removing the last entry lowers the leaf's maximum to its new last key.
    if (wasLast && !leaf.keys.empty()) propagateMax(path, level, leaf.keys.back());
    return true;
}

// Releases the node at level and removes its link from the parent, climbing while parents are left
// with no links.
void BTree::removeNode(TreePath& path, std::size_t level)
{
    m_store.releasePage(path.frames[level].node.page);
    const std::size_t parentLevel = level - 1;
    TreePath::Frame& parentFrame = path.frames[parentLevel];
    TreeNode& parent = parentFrame.node;
    const auto at = static_cast<std::size_t>(parentFrame.index);
    bool maxChanged = false;
    std::string newMax;
    // A child that has a separator loses it along with its link. The last child has none, so the
    // separator before it is dropped instead.
    if (at < parent.keys.size()) {
        parent.keys.erase(parent.keys.begin() + static_cast<std::ptrdiff_t>(at));
        parent.links.erase(parent.links.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        parent.links.erase(parent.links.begin() + static_cast<std::ptrdiff_t>(std::min(at, parent.links.size() - 1)));
        if (!parent.keys.empty()) {
            // The child before the removed last one becomes the last; its greatest key is
            // now the greatest of the whole node.
            newMax = parent.keys.back();
            parent.keys.pop_back();
            maxChanged = true;
        }
    }
    // Keeps the parent frame's index a valid link position after the erase.
    parentFrame.index = std::min(parentFrame.index, static_cast<int>(parent.keys.size()));

    // A parent with no links left is removed in turn; at the root, the tree becomes a single empty
    // leaf.
    if (parent.links.empty()) {
        if (parentLevel == 0) {
            parent.leaf = true;
            parent.keys.clear();
            m_store.writeNode(parent);
        } else {
            removeNode(path, parentLevel);
        }
        return;
    }
    m_store.writeNode(parent);
    if (maxChanged) propagateMax(path, parentLevel, newMax);
    // The parent may now have one link and no key, which fixSingleChild folds away.
    fixSingleChild(path, parentLevel);
}

void BTree::fixSingleChild(TreePath& path, std::size_t level)
{
    // An interior node left with one child and no key is not one every reader of the formats
    // understands. At the root the child takes its place (the whole tree gets one level
    // lower); elsewhere the child moves into a neighbour, or the neighbour lends it one, so
    // that every leaf stays at the same depth.
    TreeNode& node = path.frames[level].node;
    // Only an interior node with exactly one link and no keys is changed.
    if (node.leaf || !node.keys.empty() || node.links.size() != 1) return;
    if (level == 0) {
        m_store.setRootPage(node.links.front());
        m_store.releasePage(node.page);
        return;
    }
    TreePath::Frame& parentFrame = path.frames[level - 1];
    TreeNode& parent = parentFrame.node;
    const auto at = static_cast<std::size_t>(parentFrame.index);
    const auto capacity = static_cast<std::size_t>(m_store.interiorCapacity());
    if (parent.links.size() < 2) {
        // A parent without keys of its own (only in files written elsewhere): fold the node in.
        parent.links[at] = node.links.front();
        m_store.writeNode(parent);
        m_store.releasePage(node.page);
        return;
    }
    const auto pos = [](std::size_t i) { return static_cast<std::ptrdiff_t>(i); };
    // With a left sibling that has room, the node's child joins it as its last link, and the
    // parent separator before the node becomes its new key. The node is then released, and the
    // parent, now one link shorter, is checked in turn.
    if (at > 0) {
        TreeNode left = readChild(parent, static_cast<int>(at - 1), level);
        // A sibling that is a leaf leaves the node as it is.
        if (left.leaf) return;
        if (left.keys.size() < capacity) {
            left.keys.push_back(parent.keys[at - 1]);
            left.links.push_back(node.links.front());
            parent.keys.erase(parent.keys.begin() + pos(at - 1));
            parent.links.erase(parent.links.begin() + pos(at));
            m_store.writeNode(left);
            m_store.writeNode(parent);
            m_store.releasePage(node.page);
            parentFrame.index = static_cast<int>(at - 1);
            fixSingleChild(path, level - 1);
        } else {
            // A full left sibling lends its last link instead: the parent separator comes down as
            // the node's first key, and the sibling's last key goes up to replace it.
            node.keys.insert(node.keys.begin(), parent.keys[at - 1]);
            node.links.insert(node.links.begin(), left.links.back());
            left.links.pop_back();
            parent.keys[at - 1] = left.keys.back();
            left.keys.pop_back();
            m_store.writeNode(left);
            m_store.writeNode(node);
            m_store.writeNode(parent);
        }
        return;
    }
    // As the first child, the node works with its right sibling in the same two ways, mirrored.
    TreeNode right = readChild(parent, 1, level);
    if (right.leaf) return;
    if (right.keys.size() < capacity) {
        right.keys.insert(right.keys.begin(), parent.keys.front());
        right.links.insert(right.links.begin(), node.links.front());
        parent.keys.erase(parent.keys.begin());
        parent.links.erase(parent.links.begin());
        m_store.writeNode(right);
        m_store.writeNode(parent);
        m_store.releasePage(node.page);
        parentFrame.index = 0;
        fixSingleChild(path, level - 1);
    } else {
        node.keys.push_back(parent.keys.front());
        node.links.push_back(right.links.front());
        parent.keys.front() = right.keys.front();
        right.keys.erase(right.keys.begin());
        right.links.erase(right.links.begin());
        m_store.writeNode(right);
        m_store.writeNode(node);
        m_store.writeNode(parent);
    }
}

bool BTree::containsKey(const std::string& key)
{
    // True when at least one entry has this key, whatever its record number.
    const TreePath path = seek({key, 0, SeekTarget::AtKeyStart});
    return path.onEntry() && m_compare(path.key(), key) == 0;
}

// Builds a fresh tree bottom-up from entries already in index order. Leaves are filled to capacity
// in turn, so 7 entries with capacity 3 give leaves of 3, 3 and 1. Each level above groups the
// children of the one below until one node remains, which becomes the root.
void BTree::build(const std::vector<std::pair<std::string, std::uint32_t>>& sorted)
{
    const auto capacity = static_cast<std::size_t>(m_store.nodeCapacity());
    const auto interiorCapacity = static_cast<std::size_t>(m_store.interiorCapacity());
    struct Built {
        std::uint32_t page;
        std::string max;
    };
    std::vector<Built> level;
    // With no entries, the root is a single empty leaf.
    if (sorted.empty()) {
        TreeNode leaf;
        leaf.page = m_store.allocatePage();
        m_store.writeNode(leaf);
        m_store.setRootPage(leaf.page);
        return;
    }
    for (std::size_t start = 0; start < sorted.size(); start += capacity) {
        TreeNode leaf;
        leaf.page = m_store.allocatePage();
        const std::size_t end = std::min(sorted.size(), start + capacity);
        for (std::size_t i = start; i < end; ++i) {
            leaf.keys.push_back(sorted[i].first);
            leaf.links.push_back(sorted[i].second);
        }
        m_store.writeNode(leaf);
        level.push_back({leaf.page, leaf.keys.back()});
    }
    while (level.size() > 1) {
        // Groups of up to interiorCapacity + 1 children; a last group of one child borrows one
        // from the group before it, since every interior node needs a key.
        std::vector<std::size_t> sizes;
        for (std::size_t left = level.size(); left > 0;) {
            const std::size_t take = std::min(left, interiorCapacity + 1);
            sizes.push_back(take);
            left -= take;
        }
        // With interiorCapacity 2, four children split into groups of 3 and 1, which become 2 and
        // 2.
        if (sizes.size() > 1 && sizes.back() == 1) {
            --sizes[sizes.size() - 2];
            ++sizes.back();
        }
        std::vector<Built> upper;
        std::size_t next = 0;
        for (const std::size_t size : sizes) {
            TreeNode node;
            node.leaf = false;
            node.page = m_store.allocatePage();
            for (std::size_t i = 0; i < size; ++i) {
                const Built& child = level[next + i];
                node.links.push_back(child.page);
                // Each child but the last adds its maximum as a separator, and the node's own
                // maximum is its last child's.
                if (i + 1 < size) node.keys.push_back(child.max);
            }
            m_store.writeNode(node);
            upper.push_back({node.page, level[next + size - 1].max});
            next += size;
        }
        level = std::move(upper);
    }
    m_store.setRootPage(level.front().page);
}

// Visits every page of the tree depth first from the root; visit returns the child pages to
// continue with. A page met twice, or a depth of kMaxDepth, raises the damaged-index error.
void BTree::walkPages(const std::function<std::vector<std::uint32_t>(std::uint32_t page)>& visit)
{
    std::unordered_set<std::uint32_t> seen;
    std::vector<std::pair<std::uint32_t, int>> pending{{m_store.rootPage(), 0}};
    while (!pending.empty()) {
        const auto [page, depth] = pending.back();
        pending.pop_back();
        if (!seen.insert(page).second) damaged("a page belongs to the tree twice");
        if (depth >= kMaxDepth) damaged("its tree is deeper than any real index");
        const std::vector<std::uint32_t> children = visit(page);
        // Last child first on the stack, so that pages come off it in key order.
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.emplace_back(*child, depth + 1);
    }
}

// Collects every page, interior and leaf, in the order the walk reaches them.
std::vector<std::uint32_t> BTree::pages()
{
    std::vector<std::uint32_t> result;
    walkPages([&](std::uint32_t page) {
        result.push_back(page);
        TreeNode node = m_store.readNode(page);
        return node.leaf ? std::vector<std::uint32_t>{} : std::move(node.links);
    });
    return result;
}

// Calls visit for each leaf entry. Leaves come in left-to-right order, so entries come in key
// order.
void BTree::forEach(const std::function<void(const std::string&, std::uint32_t)>& visit)
{
    walkPages([&](std::uint32_t page) {
        TreeNode node = m_store.readNode(page);
        if (!node.leaf) return std::move(node.links);
        for (std::size_t i = 0; i < node.keys.size(); ++i) visit(node.keys[i], node.links[i]);
        return std::vector<std::uint32_t>{};
    });
}

TreeNode BTree::readLeaf(std::uint32_t page)
{
    TreeNode node = m_store.readNode(page);
    // A page a caller expects to be a leaf but that holds an interior node marks the index as
    // damaged.
    if (!node.leaf) damaged("a page counted as a leaf is none");
    return node;
}

// Records each leaf page in walk order and appends to before a running total of entries: the
// previous last element plus this leaf's count. before must therefore hold a starting element when
// the walk begins.
LeafCounts BTree::countLeaves()
{
    LeafCounts counts;
    walkPages([&](std::uint32_t page) {
        NodeShape shape = m_store.readShape(page);
        if (!shape.leaf) return std::move(shape.children);
        counts.pages.push_back(page);
        counts.before.push_back(counts.before.back() + static_cast<std::int64_t>(shape.entries));
        return std::vector<std::uint32_t>{};
    });
    return counts;
}

}  // namespace dbf::index
