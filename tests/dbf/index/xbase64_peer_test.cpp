// .ndx files written by another program: the xbase64 library (libxbase64-dev) creates them over
// a table and keeps them through its own appends and rewrites; we open them, read them in key
// order and keep them in step through appends, edits, deletions, recalls and a pack; the library
// then checks them with its own index checker, reads them in the order we read, and writes to
// them again, after which we read them once more.
#include "dbf/index/index_errors.h"
#include "dbf/index/index_files.h"
#include "dbf/index/julian_date.h"
#include "dbf/index/tag_cursor.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <tuple>

namespace dbf::index {
namespace {

using namespace test;

auto dateTuple(const Person& p) { return std::make_tuple(p.born.year, p.born.month, p.born.day); }

struct PeerIndex {
    std::string file;
    std::string expression;
    std::function<bool(const Person&, const Person&)> less;
};

// The library stores the keys of the date expression as "YYYYMMDD" texts (character key type),
// where dBase stores Julian day numbers; both give the order of the dates.
std::vector<PeerIndex> peerIndexes()
{
    return {
        {"NAMECITY.NDX", "NAME+CITY",
         [](const Person& a, const Person& b) { return padded(a.name, 12) + padded(a.city, 8) < padded(b.name, 12) + padded(b.city, 8); }},
        {"AMOUNT.NDX", "AMOUNT", [](const Person& a, const Person& b) { return a.amount < b.amount; }},
        {"BORN.NDX", "BORN", [](const Person& a, const Person& b) { return dateTuple(a) < dateTuple(b); }},
    };
}

// A row for the peer: "+" to append or the record number to rewrite, then the field values.
std::string peerRow(const std::string& target, const Person& p)
{
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", p.amount);
    char born[16];
    std::snprintf(born, sizeof born, "%04d%02d%02d", p.born.year, p.born.month, p.born.day);
    return target + "|" + p.name + "|" + p.city + "|" + amount + "|" + born + "|" + (p.active ? "T" : "F");
}

struct PeerReport {
    std::map<std::string, int> integrity;
    std::map<std::string, std::vector<std::uint32_t>> order;
};

class Xbase64Peer : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef TARNWELL_XBASE64_PEER
        GTEST_SKIP() << "libxbase64-dev is not installed, so the program that writes these index files was not built";
#endif
        installIndexFiles();
        createTable(tableName(), xBaseIII, kPeople);
    }

    std::string tableName() const { return dir.file("PEOPLE.DBF"); }

    // Runs the peer on the table and the index files with the rows on its input; its output lines.
    // A peer that refuses a row stops there with exit status 2.
    std::vector<std::string> runPeer(const std::string& command, const std::vector<std::string>& indexArguments,
                                     const std::vector<std::string>& rows = {}, int expectedStatus = 0)
    {
#ifdef TARNWELL_XBASE64_PEER
        std::vector<std::string> arguments = {command, tableName()};
        arguments.insert(arguments.end(), indexArguments.begin(), indexArguments.end());
        ChildProcess peer(TARNWELL_XBASE64_PEER, arguments);
        for (const std::string& row : rows) peer.writeLine(row);
        peer.closeInput();
        std::vector<std::string> lines;
        for (std::string line = peer.readLine(); !line.empty(); line = peer.readLine()) lines.push_back(line);
        EXPECT_EQ(peer.wait(), expectedStatus) << command;
        return lines;
#else
        (void)command, (void)indexArguments, (void)rows, (void)expectedStatus;
        return {};
#endif
    }

    std::vector<std::string> indexFileNames() const
    {
        std::vector<std::string> names;
        for (const PeerIndex& index : indexes) names.push_back(dir.file(index.file));
        return names;
    }

    PeerReport peerCheck()
    {
        PeerReport report;
        for (const std::string& line : runPeer("check", indexFileNames())) {
            std::istringstream words(line);
            std::string file, what;
            words >> file >> what;
            if (what == "integrity") {
                words >> report.integrity[file];
            } else if (what == "order") {
                std::vector<std::uint32_t>& order = report.order[file];
                for (std::uint32_t recNo = 0; words >> recNo;) order.push_back(recNo);
            }
        }
        return report;
    }

    std::unique_ptr<DbfFile> openWithIndexes(PagedFileMode mode = pfReadWriteOpen)
    {
        auto table = openTable(tableName(), mode);
        for (const std::string& file : indexFileNames()) openNdxIndex(*table, file);
        return table;
    }

    // Our order of every index, checked against a sort of the table's rows both ways.
    std::map<std::string, std::vector<std::uint32_t>> checkOurOrder(DbfFile& table, const std::string& when)
    {
        SCOPED_TRACE(when);
        std::map<std::string, std::vector<std::uint32_t>> orders;
        for (const PeerIndex& index : indexes) {
            SCOPED_TRACE(index.file);
            TaggedIndexFile* file = findIndexFile(table, dir.file(index.file));
            EXPECT_NE(file, nullptr);
            if (file == nullptr) continue;
            TagCursor cursor(*file, *file->tags().front());
            const std::vector<std::uint32_t> expected = sortedRecords(table, index.less);
            EXPECT_EQ(expected.size(), static_cast<std::size_t>(table.recordCount()));
            EXPECT_EQ(walk(cursor), expected);
            EXPECT_EQ(walkBackwards(cursor), expected);
            orders[dir.file(index.file)] = expected;
        }
        return orders;
    }

    void expectPeerAgrees(const std::map<std::string, std::vector<std::uint32_t>>& ours, const std::string& when)
    {
        SCOPED_TRACE(when);
        const PeerReport report = peerCheck();
        for (const auto& [file, order] : ours) {
            SCOPED_TRACE(file);
            ASSERT_EQ(report.integrity.count(file), 1u);
            EXPECT_EQ(report.integrity.at(file), 0);
            EXPECT_EQ(report.order.count(file) ? report.order.at(file) : std::vector<std::uint32_t>{}, order);
        }
    }

    TempDir dir;
    // The index files a test works on.
    std::vector<PeerIndex> indexes = peerIndexes();
};

TEST_F(Xbase64Peer, ItsNdxFilesOpenInKeyOrderAndStayRightThroughOurWritesAndItsOwn)
{
    std::mt19937 random(31);
    {
        // Rows of ours before the peer makes its indexes, so that it fills them from the table.
        auto table = openTable(tableName(), pfReadWriteOpen);
        for (int i = 0; i < 40; ++i) appendPerson(*table, randomPerson(random));
    }
    std::vector<std::string> rows;
    for (int i = 0; i < 260; ++i) rows.push_back(peerRow("+", randomPerson(random)));
    for (int r = 3; r <= 300; r += 15) rows.push_back(peerRow(std::to_string(r), randomPerson(random)));
    std::vector<std::string> creations;
    for (const PeerIndex& index : indexes) creations.push_back(dir.file(index.file) + "=" + index.expression);
    runPeer("create", creations, rows);

    auto table = openWithIndexes();
    ASSERT_EQ(table->recordCount(), 300);
    checkOurOrder(*table, "as the peer wrote them");

    std::uniform_int_distribution<int> anyRow(1, 300);
    for (int i = 0; i < 120; ++i) appendPerson(*table, randomPerson(random));
    for (int i = 0; i < 40; ++i) rewritePerson(*table, anyRow(random), randomPerson(random));
    for (int i = 0; i < 15; ++i) markDeleted(*table, anyRow(random), true);
    for (int i = 0; i < 5; ++i) markDeleted(*table, anyRow(random), false);
    auto ours = checkOurOrder(*table, "after our appends, edits, deletions and recalls");
    table.reset();
    expectPeerAgrees(ours, "after our appends, edits, deletions and recalls");

    table = openWithIndexes();
    table->tryExclusive();
    ASSERT_FALSE(table->isSharedAccess());
    int live = 0;
    for (int r = 1; r <= table->recordCount(); ++r) live += isDeleted(*table, r) ? 0 : 1;
    table->restructureTable(nullptr, true);
    table->endExclusive();
    ASSERT_EQ(table->recordCount(), live);
    ours = checkOurOrder(*table, "after our pack");
    table.reset();
    EXPECT_EQ(le16(readFileBytes(dir.file("BORN.NDX")), 16), 0) << "the date keys stay texts, as the peer builds them";
    expectPeerAgrees(ours, "after our pack");

    rows.clear();
    for (int i = 0; i < 50; ++i) rows.push_back(peerRow("+", randomPerson(random)));
    for (int r = 2; r <= live; r += 23) rows.push_back(peerRow(std::to_string(r), randomPerson(random)));
    runPeer("write", indexFileNames(), rows);
    table = openWithIndexes();
    ASSERT_EQ(table->recordCount(), live + 50);
    ours = checkOurOrder(*table, "after the peer wrote to our files");
    table.reset();
    expectPeerAgrees(ours, "after the peer wrote to our files");
}

// Files of ours, written compactly by creation: the peer checks them, reads them in our order,
// and appends and rewrites through them, splitting our full leaf pages; we then read its
// changes. Two faults of the library bound what it is given here:
// - A page holds (512 - 8) / entry size keys, the count the library writes itself where its
//   long is 4 bytes; its 64-bit build reckons with 8-byte longs, counts one key fewer for some
//   entry sizes, and overruns a page of ours holding the full count. These keys have 16-byte
//   entries, on which both counts agree.
// - Its split of a full interior page loses keys and then crashes, on files it wrote itself
//   too (a 24-character key after about a thousand appends). Here no interior page fills.
// The date index stays out: the library builds date keys as texts whatever the file says.
TEST_F(Xbase64Peer, ItChecksAndWritesThroughNdxFilesWeCreated)
{
    std::mt19937 random(12);
    indexes = {
        {"CITY.NDX", "CITY", [](const Person& a, const Person& b) { return padded(a.city, 8) < padded(b.city, 8); }},
        peerIndexes()[1],
    };
    std::map<std::string, std::vector<std::uint32_t>> ours;
    {
        auto table = openTable(tableName(), pfReadWriteOpen);
        for (int i = 0; i < 400; ++i) appendPerson(*table, randomPerson(random));
        for (const PeerIndex& index : indexes) createNdxIndex(*table, dir.file(index.file), index.expression);
        for (int i = 0; i < 12; ++i) markDeleted(*table, 1 + i * 31, true);
        ours = checkOurOrder(*table, "as we created them");
    }
    expectPeerAgrees(ours, "as we created them");

    std::vector<std::string> rows;
    for (int i = 0; i < 300; ++i) rows.push_back(peerRow("+", randomPerson(random)));
    for (int r = 5; r <= 700; r += 11) rows.push_back(peerRow(std::to_string(r), randomPerson(random)));
    const std::vector<std::string> files = indexFileNames();
    runPeer("write", files, rows);

    auto table = openTable(tableName(), pfReadWriteOpen);
    ASSERT_EQ(table->recordCount(), 700);
    for (const std::string& file : files) openNdxIndex(*table, file);
    ours = checkOurOrder(*table, "after the peer wrote to them");
    table.reset();
    expectPeerAgrees(ours, "after the peer wrote to them");
}

TEST_F(Xbase64Peer, ItsUniqueNdxRefusesOurDuplicateKeysAndTakesNewOnes)
{
    std::mt19937 random(44);
    indexes = {{"CODES.NDX", "NAME", [](const Person& a, const Person& b) { return padded(a.name, 12) < padded(b.name, 12); }}};
    const auto person = [&](const std::string& code) {
        Person p = randomPerson(random);
        p.name = code;
        return p;
    };
    std::vector<int> numbers(120);
    for (int i = 0; i < 120; ++i) numbers[static_cast<std::size_t>(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), random);
    std::vector<std::string> rows;
    for (const int number : numbers) rows.push_back(peerRow("+", person("P" + std::to_string(1000 + number))));
    runPeer("create", {dir.file("CODES.NDX") + "=NAME=unique"}, rows);

    auto table = openWithIndexes();
    ASSERT_EQ(table->recordCount(), 120);
    ASSERT_TRUE(findIndex(*table, dir.file("CODES.NDX"))->options().unique);
    EXPECT_THROW(appendPerson(*table, person("P1057")), DbfKeyViolationError);
    EXPECT_EQ(table->recordCount(), 120);
    const Person third = readPerson(*table, 3);
    EXPECT_THROW(rewritePerson(*table, 3, person("P1010")), DbfKeyViolationError);
    EXPECT_EQ(readPerson(*table, 3).name, third.name);
    appendPerson(*table, person("Q1"));
    rewritePerson(*table, 5, person("Q2"));
    auto ours = checkOurOrder(*table, "after our writes");
    table.reset();
    expectPeerAgrees(ours, "after our writes");

    // The peer refuses the keys we added as it refuses its own.
    runPeer("write", indexFileNames(), {peerRow("+", person("Q2"))}, 2);
    table = openWithIndexes();
    EXPECT_EQ(table->recordCount(), 121);
    ours = checkOurOrder(*table, "after the peer's refusal");
}

TEST_F(Xbase64Peer, KeySearchesFindTheRowsOfItsTextDateKeys)
{
    std::mt19937 random(8);
    std::vector<std::string> rows;
    std::vector<Person> people;
    for (int i = 0; i < 150; ++i) {
        people.push_back(randomPerson(random));
        rows.push_back(peerRow("+", people.back()));
    }
    runPeer("create", {dir.file("BORN.NDX=BORN")}, rows);
    auto table = openTable(tableName(), pfReadWriteOpen);
    NdxFile& born = openNdxIndex(*table, dir.file("BORN.NDX"));
    TagCursor cursor(born, born.tag());
    for (std::size_t i = 0; i < people.size(); i += 7) {
        const CalendarDate date = people[i].born;
        const auto day = julianDayFromCivil(date.year, date.month, date.day);
        ASSERT_TRUE(day.has_value());
        ASSERT_TRUE(cursor.search(born.tag().keyFromValue(Value::date(*day)), SearchType::stEqual));
        const Person found = readPerson(*table, static_cast<int>(cursor.recNo()));
        EXPECT_EQ(dateTuple(found), dateTuple(people[i]));
    }
    // A date after every row's: a search at or after it ends after the last entry.
    const auto late = julianDayFromCivil(2100, 1, 1);
    EXPECT_FALSE(cursor.search(born.tag().keyFromValue(Value::date(*late)), SearchType::stGreaterEqual));
    EXPECT_TRUE(cursor.afterLast());
}

}  // namespace
}  // namespace dbf::index
