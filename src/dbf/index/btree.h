// The B-tree that both index formats (.ndx, .mdx) keep on disk, independent of their page
// layouts: a leaf holds keys with the record number of each; an interior node holds n keys and
// n + 1 children, key i being the greatest key in child i's subtree and the last child holding
// the keys above key n - 1. Entries are ordered by key in the tag's order and, among equal
// keys, by ascending record number. Interior keys carry no record number (the formats have
// none there), so a search for one record among equal keys walks on through the leaves.
//
// Every leaf lies at the same depth. Nodes are read and written through a NodeStore, which the
// file formats implement. The tree caches nothing across calls: every operation starts again
// from the root, so that changes another program made in between are seen; a caller that keeps
// a path or leaf counts (the tag cursor) checks itself that the file has not changed since.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dbf::index {

struct TreeNode {
    std::uint32_t page = 0;
    bool leaf = true;
    std::vector<std::string> keys;
    // Leaf: the record number of each key. Interior: the child pages, one more than the keys.
    std::vector<std::uint32_t> links;
};

// A node without its keys: enough to count the entries below it.
struct NodeShape {
    bool leaf = true;
    std::size_t entries = 0;
    std::vector<std::uint32_t> children;  // interior nodes only
};

class NodeStore {
public:
    virtual ~NodeStore() = default;
    // Raises DbfInvalidIndexError for a page that is not a valid node.
    virtual TreeNode readNode(std::uint32_t page) = 0;
    // The same checks, without decoding the keys.
    virtual NodeShape readShape(std::uint32_t page);
    virtual void writeNode(const TreeNode& node) = 0;
    // A fresh page for a node (written by the caller).
    virtual std::uint32_t allocatePage() = 0;
    virtual void releasePage(std::uint32_t page) = 0;
    virtual std::uint32_t rootPage() = 0;
    virtual void setRootPage(std::uint32_t page) = 0;
    // The most keys a node may hold when this program writes it.
    virtual int nodeCapacity() const = 0;
    // The same for an interior node. A format may count an interior node's extra child link as
    // one of the keys its page holds, and other programs then refuse a fuller node.
    virtual int interiorCapacity() const { return nodeCapacity(); }
};

// The leaves in key order with the entries before each: leaf i holds entries before[i] to
// before[i + 1] - 1 of the whole tree (before has one more element than pages).
struct LeafCounts {
    std::vector<std::uint32_t> pages;
    std::vector<std::int64_t> before{0};

    std::int64_t total() const { return before.back(); }
};

// Key order of a tag: <0, 0 or >0.
using KeyCompare = std::function<int(std::string_view, std::string_view)>;

// Where a search aims: the first entry of a key, one record's entry, or just past a key.
struct SeekTarget {
    enum Kind { AtKeyStart, AtRecord, AfterKey };
    std::string key;
    std::uint32_t recNo = 0;
    Kind kind = AtKeyStart;
};

// A position in the tree: the nodes from the root to a leaf with the slot taken in each.
// At the end (past the last entry) the leaf slot equals the leaf's key count.
struct TreePath {
    struct Frame {
        TreeNode node;
        int index = 0;
    };
    std::vector<Frame> frames;

    bool onEntry() const;
    const std::string& key() const;
    std::uint32_t recNo() const;
};

class BTree {
public:
    // Deeper trees than this are damaged (a page pointing back up would loop for ever).
    static constexpr int kMaxDepth = 32;

    // name says which index a damage message is about.
    BTree(NodeStore& store, KeyCompare compare, std::string name)
        : m_store(store), m_compare(std::move(compare)), m_name(std::move(name))
    {
    }

    // The first entry at or after the target; the path is at the end when there is none.
    TreePath seek(const SeekTarget& target);
    // Before the first entry / on the last one (the path is empty-ended when the tree is).
    TreePath first();
    TreePath last();
    // One entry on or back; false (and the path left at the end / before the start) when none.
    bool next(TreePath& path);
    bool prior(TreePath& path);

    // Adds the entry; nothing when it is there already.
    void insert(const std::string& key, std::uint32_t recNo);
    // Takes the entry out; false when it is not there.
    bool remove(const std::string& key, std::uint32_t recNo);
    // Whether some entry has this key.
    bool containsKey(const std::string& key);

    // Writes a new tree of the sorted entries into fresh pages and makes it the tree; the
    // old pages are not released (the caller knows whether they are still in use).
    void build(const std::vector<std::pair<std::string, std::uint32_t>>& sorted);
    // Every page of the tree, each once; raises DbfInvalidIndexError for a page met twice.
    std::vector<std::uint32_t> pages();
    // Calls visit(key, recNo) for each entry in order.
    void forEach(const std::function<void(const std::string&, std::uint32_t)>& visit);
    // Every leaf with its number of entries, in order, reading no keys; raises
    // DbfInvalidIndexError for a page met twice.
    LeafCounts countLeaves();
    // The leaf at page (one that countLeaves() gave); raises DbfInvalidIndexError when the page
    // is no leaf.
    TreeNode readLeaf(std::uint32_t page);

private:
    // Visits every page once, in key order, refusing a page met twice or a descent deeper than
    // any real index; visit reads the page and answers its children (none for a leaf).
    void walkPages(const std::function<std::vector<std::uint32_t>(std::uint32_t page)>& visit);
    int compareEntry(const std::string& key, std::uint32_t recNo, const SeekTarget& target) const;
    TreeNode readChild(const TreeNode& parent, int index, std::size_t depth);
    void descendLeftmost(TreePath& path);
    void descendRightmost(TreePath& path);
    void propagateMax(TreePath& path, std::size_t level, const std::string& key);
    void splitUpwards(TreePath& path, std::size_t level);
    void removeNode(TreePath& path, std::size_t level);
    void fixSingleChild(TreePath& path, std::size_t level);
    bool stepToNextLeaf(TreePath& path);
    bool stepToPriorLeaf(TreePath& path);
    [[noreturn]] void damaged(const std::string& problem) const;

    NodeStore& m_store;
    KeyCompare m_compare;
    std::string m_name;
};

}  // namespace dbf::index
