// The B-tree on a store in memory, against a sorted set of the same entries: random inserts
// and removals with many equal keys and a small node size (so that nodes split and fold
// often), the tree's shape checked after each step, searches and steps in both directions.
#include "dbf/index/btree.h"
#include "dbf/index_file.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace dbf::index {
namespace {

// Keeps every node in a map keyed by page number and hands out pages from 1 upward; the root
// starts as an empty leaf on the first page allocated.
class MemoryStore final : public NodeStore {
public:
    explicit MemoryStore(int capacity) : m_capacity(capacity)
    {
        m_root = allocatePage();
        m_nodes[m_root].page = m_root;
    }
    TreeNode readNode(std::uint32_t page) override
    {
        const auto it = m_nodes.find(page);
        // A link to a page never allocated, or already released, throws, so a dangling link fails
        // the test at once.
        if (it == m_nodes.end()) throw DbfInvalidIndexError("no page " + std::to_string(page));
        return it->second;
    }
    void writeNode(const TreeNode& node) override
    {
        // Every node the tree writes is checked against the capacity, catching a node written
        // overfull instead of split.
        EXPECT_LE(node.keys.size(), static_cast<std::size_t>(m_capacity));
        m_nodes[node.page] = node;
    }
    std::uint32_t allocatePage() override
    {
        m_nodes[m_next] = TreeNode{m_next, true, {}, {}};
        return m_next++;
    }
    // Erasing the page makes pageCount count only live pages, which the end of the first test uses
    // to see that emptied pages were freed.
    void releasePage(std::uint32_t page) override { m_nodes.erase(page); }
    std::uint32_t rootPage() override { return m_root; }
    void setRootPage(std::uint32_t page) override { m_root = page; }
    int nodeCapacity() const override { return m_capacity; }
    std::size_t pageCount() const { return m_nodes.size(); }

private:
    int m_capacity;
    std::uint32_t m_next = 1;
    std::uint32_t m_root = 0;
    std::map<std::uint32_t, TreeNode> m_nodes;
};

// Three-way comparison of the raw bytes: negative, zero or positive as a sorts before, equal to or
// after b.
int byteOrder(std::string_view a, std::string_view b) { return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0); }

using Entry = std::pair<std::string, std::uint32_t>;

// Every node within capacity and non-empty (but an empty root leaf), keys sorted, each
// interior key the greatest key of its child, all leaves at one depth; returns the entries.
std::string checkShape(MemoryStore& store, std::uint32_t page, int depth, int& leafDepth, std::vector<Entry>& out,
                       bool root)
{
    const TreeNode node = store.readNode(page);
    EXPECT_LE(node.keys.size(), static_cast<std::size_t>(store.nodeCapacity()));
    if (node.leaf) {
        // The first leaf reached sets the depth every later leaf must share; leafDepth starts at
        // -1 to mark it unset.
        if (leafDepth < 0) leafDepth = depth;
        EXPECT_EQ(depth, leafDepth);
        EXPECT_TRUE(root || !node.keys.empty());
        // Leaves are visited left to right, so out receives the entries in tree order, ready to
        // compare with the sorted model.
        for (std::size_t i = 0; i < node.keys.size(); ++i) out.emplace_back(node.keys[i], node.links[i]);
        // Returns the subtree's greatest key so the parent can check its separator; an empty root
        // leaf gives the empty string.
        return node.keys.empty() ? std::string() : node.keys.back();
    }
    EXPECT_GE(node.keys.size(), 1u);
    // An interior node has one more link than keys. The last child's greatest key has no separator
    // here and is passed to the level above instead.
    EXPECT_EQ(node.links.size(), node.keys.size() + 1);
    std::string max;
    for (std::size_t i = 0; i < node.links.size(); ++i) {
        max = checkShape(store, node.links[i], depth + 1, leafDepth, out, false);
        if (i < node.keys.size()) EXPECT_EQ(node.keys[i], max) << "separator " << i << " of page " << page;
    }
    return max;
}

std::vector<Entry> checkedEntries(MemoryStore& store)
{
    std::vector<Entry> entries;
    int leafDepth = -1;
    checkShape(store, store.rootPage(), 0, leafDepth, entries, true);
    return entries;
}

TEST(BTree, MatchesASortedSetThroughRandomInsertsAndRemovals)
{
    for (const int capacity : {2, 3, 5}) {
        SCOPED_TRACE(capacity);
        MemoryStore store(capacity);
        BTree tree(store, byteOrder, "test");
        std::set<Entry> model;
        // Seeded per capacity, so every run repeats the same steps. Thirteen letters and sixty
        // record numbers make equal keys common and repeated exact entries possible.
        std::mt19937 random(7u + static_cast<unsigned>(capacity));
        std::uniform_int_distribution<int> key(0, 12), recNo(1, 60), action(0, 9);
        for (int step = 0; step < 1500; ++step) {
            const Entry e{std::string(1, static_cast<char>('a' + key(random))), static_cast<std::uint32_t>(recNo(random))};
            // About six steps in ten insert and four remove. Inserting an entry already present
            // must leave the tree unchanged, just as it leaves the set.
            if (action(random) < 6) {
                tree.insert(e.first, e.second);
                model.insert(e);
            } else {
                // remove must report true exactly when the entry was present.
                EXPECT_EQ(tree.remove(e.first, e.second), model.erase(e) == 1);
            }
            const std::vector<Entry> entries = checkedEntries(store);
            ASSERT_EQ(entries, std::vector<Entry>(model.begin(), model.end())) << "step " << step;
        }
        // Stepping both ways, and searches.
        std::vector<Entry> forward;
        for (TreePath p = tree.first(); p.onEntry(); tree.next(p)) forward.emplace_back(p.key(), p.recNo());
        EXPECT_EQ(forward, std::vector<Entry>(model.begin(), model.end()));
        std::vector<Entry> backward;
        for (TreePath p = tree.last(); p.onEntry(); tree.prior(p)) backward.emplace_back(p.key(), p.recNo());
        EXPECT_EQ(backward, std::vector<Entry>(model.rbegin(), model.rend()));
        // The letters run one past the last key used, so a seek with no matching key is also
        // tried.
        for (char k = 'a'; k <= 'n'; ++k) {
            const std::string key(1, k);
            // Record number 0 sorts before every record number used, so lower_bound finds the
            // first entry of the key, or else the first entry with a greater key.
            const auto atStart = model.lower_bound({key, 0});
            const TreePath start = tree.seek({key, 0, SeekTarget::AtKeyStart});
            EXPECT_EQ(start.onEntry(), atStart != model.end());
            if (start.onEntry()) EXPECT_EQ(Entry(start.key(), start.recNo()), *atStart);
            // The key followed by NUL sorts after the key and before any greater single-letter
            // key, so this finds the first entry past every entry of the key.
            const auto after = model.lower_bound({key + '\0', 0});
            const TreePath past = tree.seek({key, 0, SeekTarget::AfterKey});
            EXPECT_EQ(past.onEntry(), after != model.end());
            if (past.onEntry()) EXPECT_EQ(Entry(past.key(), past.recNo()), *after);
            EXPECT_EQ(tree.containsKey(key), atStart != model.end() && atStart->first == key);
        }
        // Removing everything leaves an empty root and no other page.
        for (const Entry& e : std::vector<Entry>(model.begin(), model.end())) EXPECT_TRUE(tree.remove(e.first, e.second));
        EXPECT_TRUE(checkedEntries(store).empty());
        EXPECT_EQ(store.pageCount(), 1u);
    }
}

TEST(BTree, BuildsFromSortedEntriesAtEverySize)
{
    for (const int capacity : {2, 4}) {
        for (int size = 0; size < 60; ++size) {
            MemoryStore store(capacity);
            BTree tree(store, byteOrder, "test");
            std::vector<Entry> sorted;
            // Three entries per letter with record numbers from 1, so sizes 0 to 59 cover an empty
            // tree, a single partial leaf and several levels.
            for (int i = 0; i < size; ++i) sorted.emplace_back(std::string(1, static_cast<char>('a' + i / 3)), i + 1);
            tree.build(sorted);
            EXPECT_EQ(checkedEntries(store), sorted) << "capacity " << capacity << ", size " << size;
            // "zz" sorts after every built key, checking that a built tree still takes inserts at
            // its right edge.
            tree.insert("zz", 999);
            sorted.emplace_back("zz", 999);
            EXPECT_EQ(checkedEntries(store), sorted);
        }
    }
}

}  // namespace
}  // namespace dbf::index
