// Interoperability with programs from Debian: the .ndx and .mdx files we write read back in key
// order by the Perl XBase reader (libdbd-xbase-perl). Files that another program wrote and we
// maintain are in xbase64_peer_test.cpp.
#include "dbf/index/index_files.h"
#include "dbf/index/tag_cursor.h"
#include "index_test_support.h"

#include <gtest/gtest.h>


namespace dbf::index {
namespace {

using namespace test;

// Every test is skipped when perl cannot load XBase::Index. Each test gets its own TempDir.
class PeerIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        installIndexFiles();
        if (!havePerlXBase()) GTEST_SKIP() << "libdbd-xbase-perl is not installed";
    }
    TempDir dir;
};

TEST_F(PeerIndexes, PerlReadsOurNdxFilesInKeyOrder)
{
    const std::string name = dir.file("people.dbf");
    createTable(name, xBaseIII, kPeople);
    auto table = openTable(name, pfExclusiveOpen);
    std::mt19937 random(99);
    // There are 400 rows before the indexes exist and 300 after, 700 in all. Every record's key
    // must be in each index, which the ASSERT on size checks.
    for (int i = 0; i < 400; ++i) appendPerson(*table, randomPerson(random));
    NdxFile& byName = createNdxIndex(*table, dir.file("name.ndx"), "NAME+CITY");
    NdxFile& byAmount = createNdxIndex(*table, dir.file("amount.ndx"), "AMOUNT");
    NdxFile& byBorn = createNdxIndex(*table, dir.file("born.ndx"), "BORN");
    // Maintained after creation too, so that split and rewritten pages are read as well.
    for (int i = 0; i < 300; ++i) appendPerson(*table, randomPerson(random));
    // r = 1, 8, …, 694 rewrites 100 records, moving their keys within indexes that already hold
    // them.
    for (int r = 1; r <= 700; r += 7) rewritePerson(*table, r, randomPerson(random));
    // Our forward walk is the reference, and Perl's fetch order must equal it record for record.
    for (NdxFile* file : {&byName, &byAmount, &byBorn}) {
        SCOPED_TRACE(file->fileName());
        TagCursor cursor(*file, file->tag());
        const std::vector<std::uint32_t> ours = walk(cursor);
        ASSERT_EQ(ours.size(), 700u);
        EXPECT_EQ(perlOrder(file->fileName()), ours);
    }
}

TEST_F(PeerIndexes, PerlReadsTheTagsOfOurMdxFilesInKeyOrder)
{
    const std::string name = dir.file("people.dbf");
    createTable(name, xBaseIV, kPeople);
    auto table = openTable(name, pfReadWriteOpen);
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) appendPerson(*table, randomPerson(random));
    TagOptions descending;
    descending.descending = true;
    addProductionTag(*table, {"NAMECITY", "UPPER(NAME)+CITY", {}});
    addProductionTag(*table, {"AMOUNT", "AMOUNT", {}});
    addProductionTag(*table, {"BORN", "BORN", {}});
    // The descending NAMEDOWN tag sits beside three ascending tags in the same .mdx file.
    addProductionTag(*table, {"NAMEDOWN", "NAME", descending});
    for (int i = 0; i < 300; ++i) appendPerson(*table, randomPerson(random));
    for (int r = 1; r <= 600; r += 5) rewritePerson(*table, r, randomPerson(random));
    auto& mdx = *dynamic_cast<MdxFile*>(table->mdxFile());
    // Each tag the file names is read by Perl from people.mdx by tag name and compared with our
    // walk.
    for (const std::string& tag : mdx.indexNames()) {
        SCOPED_TRACE(tag);
        TagCursor cursor(mdx, *mdx.findTag(tag));
        const std::vector<std::uint32_t> ours = walk(cursor);
        ASSERT_EQ(ours.size(), 600u);
        EXPECT_EQ(perlOrder(dir.file("people.mdx"), tag), ours);
    }
}

}  // namespace
}  // namespace dbf::index
