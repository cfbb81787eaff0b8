// Interoperability with programs from Debian: the .ndx and .mdx files we write read back in key
// order by the Perl XBase reader (libdbd-xbase-perl). Files that another program wrote and we
// maintain are in xbase64_peer_test.cpp.
#include "dbf/index/index_files.h"
#include "dbf/index/tag_cursor.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace dbf::index {
namespace {

using namespace test;

struct Run {
    int status = -1;
    std::string output;
};

Run run(const std::string& command)
{
    Run result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool haveTool(const std::string& probe) { return run(probe).status == 0; }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The record numbers the Perl reader fetches from an index file, in its order.
std::vector<std::uint32_t> perlOrder(const std::string& indexFile, const std::string& tag = "")
{
    const std::string script =
        "use XBase::Index; "
        "my $i = XBase::Index->new($ARGV[0]" + std::string(tag.empty() ? "" : ", tag => $ARGV[1]") +
        ") or die XBase::Index->errstr; $i->prepare_select; "
        "while (my ($k, $v) = $i->fetch) { print \"$v\\n\"; }";
    const Run r = run("perl -e " + quoted(script) + " " + quoted(indexFile) + (tag.empty() ? "" : " " + tag));
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::uint32_t> order;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) order.push_back(static_cast<std::uint32_t>(std::stoul(line)));
    return order;
}

class PeerIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        installIndexFiles();
        if (!haveTool("perl -MXBase::Index -e 1")) GTEST_SKIP() << "libdbd-xbase-perl is not installed";
    }
    TempDir dir;
};

TEST_F(PeerIndexes, PerlReadsOurNdxFilesInKeyOrder)
{
    const std::string name = dir.file("people.dbf");
    createTable(name, xBaseIII, kPeople);
    auto table = openTable(name, pfExclusiveOpen);
    std::mt19937 random(99);
    for (int i = 0; i < 400; ++i) appendPerson(*table, randomPerson(random));
    NdxFile& byName = createNdxIndex(*table, dir.file("name.ndx"), "NAME+CITY");
    NdxFile& byAmount = createNdxIndex(*table, dir.file("amount.ndx"), "AMOUNT");
    NdxFile& byBorn = createNdxIndex(*table, dir.file("born.ndx"), "BORN");
    // Maintained after creation too, so that split and rewritten pages are read as well.
    for (int i = 0; i < 300; ++i) appendPerson(*table, randomPerson(random));
    for (int r = 1; r <= 700; r += 7) rewritePerson(*table, r, randomPerson(random));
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
    addProductionTag(*table, {"NAMEDOWN", "NAME", descending});
    for (int i = 0; i < 300; ++i) appendPerson(*table, randomPerson(random));
    for (int r = 1; r <= 600; r += 5) rewritePerson(*table, r, randomPerson(random));
    auto& mdx = *dynamic_cast<MdxFile*>(table->mdxFile());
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
