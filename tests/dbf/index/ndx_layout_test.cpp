// The pages of the .ndx files we write, as other programs walk them: the header's keys-per-page
// count is (512 - 8) / entry size, a leaf page holds at most that many keys and an interior page
// one fewer (the count takes in its last child link too), and the leaves hold every record's key.
// Checked on the file's bytes after a compact build and after growth by splits.
#include "dbf/index/index_files.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

namespace dbf::index {
namespace {

using namespace test;

struct PageCounts {
    int keysPerPage = 0;
    int entrySize = 0;
    std::size_t mostInLeaf = 0;
    std::size_t mostInInterior = 0;
    std::size_t leafKeys = 0;
};

void walkPage(const std::string& bytes, std::uint32_t page, int depth, PageCounts& counts)
{
    ASSERT_LT(depth, 10) << "the tree is deeper than any of these files can be";
    const std::size_t at = std::size_t{page} * 512;
    ASSERT_GT(page, 0u);
    ASSERT_LE(at + 512, bytes.size());
    const std::uint32_t keys = le32(bytes, at);
    const auto entry = [&](std::uint32_t i) { return at + 4 + i * static_cast<std::size_t>(counts.entrySize); };
    if (keys == 0 || le32(bytes, entry(0)) == 0) {
        counts.mostInLeaf = std::max<std::size_t>(counts.mostInLeaf, keys);
        counts.leafKeys += keys;
        return;
    }
    counts.mostInInterior = std::max<std::size_t>(counts.mostInInterior, keys);
    for (std::uint32_t i = 0; i <= keys; ++i) walkPage(bytes, le32(bytes, entry(i)), depth + 1, counts);
}

PageCounts pageCounts(const std::string& fileName)
{
    const std::string bytes = readFileBytes(fileName);
    PageCounts counts;
    counts.keysPerPage = le16(bytes, 14);
    counts.entrySize = le16(bytes, 18);
    walkPage(bytes, le32(bytes, 0), 0, counts);
    return counts;
}

TEST(NdxLayout, PagesKeepWithinTheKeysPerPageCountAfterBuildsAndSplits)
{
    installIndexFiles();
    // Entry sizes 16, 20 and 28: counts of 31, 25 and 18 keys a page.
    for (const std::string expression : {"AMOUNT", "NAME", "NAME+CITY"}) {
        SCOPED_TRACE(expression);
        TempDir dir;
        const std::string name = dir.file("people.dbf");
        createTable(name, xBaseIII, kPeople);
        auto table = openTable(name, pfReadWriteOpen);
        std::mt19937 random(5);
        for (int i = 0; i < 700; ++i) appendPerson(*table, randomPerson(random));
        createNdxIndex(*table, dir.file("built.ndx"), expression);
        NdxFile& grown = createNdxIndex(*table, dir.file("grown.ndx"), expression);
        for (int i = 0; i < 700; ++i) appendPerson(*table, randomPerson(random));
        // The built file after the appends too: splits of pages that creation filled.
        for (const std::string file : {"built.ndx", "grown.ndx"}) {
            SCOPED_TRACE(file);
            const PageCounts counts = pageCounts(dir.file(file));
            ASSERT_GT(counts.entrySize, 0);
            EXPECT_EQ(counts.keysPerPage, (512 - 8) / counts.entrySize);
            EXPECT_LE(counts.mostInLeaf, static_cast<std::size_t>(counts.keysPerPage));
            EXPECT_GT(counts.mostInInterior, 1u);
            EXPECT_LE(counts.mostInInterior, static_cast<std::size_t>(counts.keysPerPage - 1));
            EXPECT_EQ(counts.leafKeys, 1400u);
        }
        grown.regenerate();
        // A compact build fills its pages to the limits.
        const PageCounts rebuilt = pageCounts(dir.file("grown.ndx"));
        EXPECT_EQ(rebuilt.mostInLeaf, static_cast<std::size_t>(rebuilt.keysPerPage));
        EXPECT_EQ(rebuilt.mostInInterior, static_cast<std::size_t>(rebuilt.keysPerPage - 1));
        EXPECT_EQ(rebuilt.leafKeys, 1400u);
    }
}

}  // namespace
}  // namespace dbf::index
