// Two real processes on one table: record locks, concurrent appends, exclusive access refused
// while another process has the file open, and writes that fail on a full disk.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace dbf {
namespace {

using namespace test;

// Runs the helper program as a second process through ChildProcess, exchanging one-line messages
// such as "locked", "release" and "done ..." over its pipes, while this process opens the same
// table with openTable. Most tests start from workerTable's file and end by checking file bytes:
// the header count at 4, the layout at 8 and 10, or the folder's contents through filesIn. The
// helper's command sets what it does: hold a record, the append slot or the file, append, pack
// under a size limit, or die partway through a pack. After a failed or killed pack, this process's
// next open is expected to find the old or the packed table and nothing else. Closing the helper's
// input ends its hold, and wait returns its exit status.
std::string workerTable(const TempDir& dir, int records)
{
    const std::string name = dir.file("DSKWOR00.DBF");
    createTable(name, xBaseIII, {{"NAME", 'C', 12}, {"ROW", 'N', 6}});
    auto table = openTable(name, pfExclusiveOpen);
    for (int i = 1; i <= records; ++i) appendValues(*table, {"old-" + std::to_string(i), std::int64_t{i}});
    table->close();
    return name;
}

std::size_t filesIn(const TempDir& dir)
{
    // Counts every entry in the folder, so a leftover copy, journal or memo file makes the count
    // more than one.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST(TwoProcesses, RecordLockedByOneIsRefusedAtOnceToTheOther)
{
    TempDir dir;
    const std::string name = workerTable(dir, 8);
    // The helper locks record 7 and reports "locked" before this process tries it; the lock lasts
    // until the helper's input is closed.
    ChildProcess other({"lockrecord", name, "7"});
    ASSERT_EQ(other.readLine(), "locked");

    auto table = openTable(name, pfReadWriteOpen);
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    table->readRecord(7, image.data());
    const auto before = std::chrono::steady_clock::now();
    try {
        table->lockRecord(7, image.data(), false);
        ADD_FAILURE() << "both processes locked record 7";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Record locked.");
    }
    // The refusal comes without waiting, in well under a second.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_NO_THROW(table->lockRecord(6, image.data(), false));
    table->unlockRecord(6, image.data());

    other.closeInput();
    EXPECT_EQ(other.wait(), 0);
    EXPECT_NO_THROW(table->lockRecord(7, image.data(), false)) << "free once the other process ends";
}

TEST(TwoProcesses, StuckAppendSlotEndsAsRecordLockedAfterTheBoundedWait)
{
    TempDir dir;
    const std::string name = workerTable(dir, 2);
    const std::string before = readFile(name);
    ChildProcess stuck({"lockpage", name, "-1"});  // holds the append slot and never lets go
    ASSERT_EQ(stuck.readLine(), "locked");
    auto table = openTable(name, pfReadWriteOpen);
    // 300 ms bounds how long the append waits for the slot before it gives up with "Record
    // locked."; the checks accept anything from 300 ms to 5 s.
    table->setLockWaitLimit(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    try {
        appendValues(*table, {std::string("late"), std::int64_t{3}});
        ADD_FAILURE() << "appended while another process holds the append slot";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Record locked.");
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(readFile(name), before);
    // lockAllPages(true) returns false while the slot is held, instead of waiting.
    EXPECT_FALSE(table->lockAllPages(true)) << "the whole-file lock waits no longer either";
}

// Another program's append raises the header's count before its record reaches the file. An
// open that corrected the count meanwhile would leave it one short for good.
TEST(TwoProcesses, OpenCorrectsTheCountOnlyBetweenAppends)
{
    TempDir dir;
    const std::string name = workerTable(dir, 10);
    ChildProcess appender({"lockpage", name, "-1"});  // the other program is appending
    ASSERT_EQ(appender.readLine(), "locked");
    std::string bytes = readFile(name);
    const std::size_t recordSize = le16(bytes, 10);
    std::string counted = bytes;
    // Byte 4 is the count's low byte: 10 becomes 11 with no eleventh record in the file yet.
    counted[4] = 11;  // its count is written, its record not yet
    writeFile(name, counted);

    std::unique_ptr<DbfFile> opened;
    // The open runs on its own thread while the helper holds the slot, so this thread can finish
    // the other program's append under it.
    std::thread opener([&] { opened = openTable(name, pfReadWriteOpen); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The last record (old-10) is copied with NAME changed to new-11 after the deletion flag, plus
    // an end mark; written over the old end mark, it becomes record 11.
    std::string record = bytes.substr(bytes.size() - 1 - recordSize, recordSize) + "\x1A";
    record.replace(1, 6, "new-11");
    {
        // Now its record and end mark, written where they go; the header stays as it is now.
        std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(bytes.size() - 1));
        file.write(record.data(), static_cast<std::streamsize>(record.size()));
        ASSERT_TRUE(file.good());
    }
    // Releasing the slot lets the waiting open go on, and the open must keep the count at 11.
    appender.writeLine("release");
    EXPECT_EQ(appender.readLine(), "released");
    opener.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->recordCount(), 11);
    opened->close();
    EXPECT_EQ(le32(readFile(name), 4), 11u) << "the count the appender wrote stays";
    appender.closeInput();
    EXPECT_EQ(appender.wait(), 0);
}

// A pack killed while it copies leaves a partial copy (and memo file) beside the table; the next
// open, in any mode, finds the rebuild's journal with nobody holding it and removes them.
TEST(TwoProcesses, TheCopiesOfAKilledPackGoWithTheNextOpen)
{
    // Runs once without and once with a memo field, whose 600-byte notes give the memo file
    // content.
    for (const bool memo : {false, true}) {
        TempDir dir;
        const std::string name = dir.file("DSKWOR00.DBF");
        std::vector<FieldSpec> fields = {{"NAME", 'C', 200}, {"ROW", 'N', 6}};
        if (memo) fields.push_back({"NOTE", 'M', 10});
        createTable(name, xBaseIII, fields);
        {
            auto table = openTable(name, pfExclusiveOpen);
            for (int i = 1; i <= 300; ++i) {
                std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
                table->initRecord(image.data());
                // Every third record is marked deleted, so a pack has records to drop.
                image[0] = i % 3 == 0 ? '*' : ' ';
                writeFieldValue(*table, 0, "row-" + std::to_string(i), image.data());
                writeFieldValue(*table, 1, std::int64_t{i}, image.data());
                if (memo) table->writeMemoField(2, std::string(600, 'm'), image.data());
                table->insert(image.data());
            }
        }
        const std::string before = readFile(name);
        {
            // 20000 is the helper's size limit for the pack. The helper dies before printing
            // anything and exits non-zero.
            ChildProcess packer({"packkilled", name, "20000"});
            EXPECT_EQ(packer.readLine(), "") << "killed before it finished";
            EXPECT_NE(packer.wait(), 0);
        }
        // The partial copy is DSKWOR00_1.DBF and the journal is the table's name plus .replace.
        EXPECT_TRUE(std::filesystem::exists(dir.file("DSKWOR00_1.DBF"))) << memo << ": the partial copy is there";
        EXPECT_TRUE(std::filesystem::exists(name + ".replace")) << memo;
        // Even a read-only open clears them, leaving the 300 records and the original bytes.
        auto table = openTable(name, pfReadOnly);
        EXPECT_EQ(table->recordCount(), 300);
        table->close();
        EXPECT_EQ(readFile(name), before) << memo;
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
        const std::set<std::string> expected =
            memo ? std::set<std::string>{"DSKWOR00.DBF", "DSKWOR00.dbt"} : std::set<std::string>{"DSKWOR00.DBF"};
        EXPECT_EQ(names, expected) << memo;
    }
}

// A pack of a table of a few megabytes, killed while its copy is written a block at a time (by
// the first write past a file size limit), or once the copy has replaced the table but before
// the rebuild's journal went: the next open sees the old table as it was, or the packed one, and
// nothing of the rebuild is left beside it.
TEST(TwoProcesses, APackKilledAtAnyStepLeavesTheOldTableOrTheNewOne)
{
    constexpr int kRecords = 12000;  // 207 bytes each: about 2.5 megabytes
    // Every tenth record and records 5001–5200 are deleted: 1200 + 180 = 1380, which leaves 10 620
    // live.
    const auto deleted = [](int i) { return i % 10 == 0 || (i > 5000 && i <= 5200); };
    int live = 0;
    for (int i = 1; i <= kRecords; ++i) live += deleted(i) ? 0 : 1;
    const auto make = [&](const TempDir& dir) {
        const std::string name = dir.file("DSKWOR00.DBF");
        createTable(name, xBaseIII, {{"NAME", 'C', 200}, {"ROW", 'N', 6}});
        auto table = openTable(name, pfExclusiveOpen);
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        for (int i = 1; i <= kRecords; ++i) {
            table->initRecord(image.data());
            image[0] = deleted(i) ? '*' : ' ';
            writeFieldValue(*table, 0, "row-" + std::to_string(i), image.data());
            writeFieldValue(*table, 1, std::int64_t{i}, image.data());
            table->insert(image.data());
        }
        table->close();
        return name;
    };
    struct Case {
        const char* what;
        std::vector<std::string> helper;  // the helper's command; the table's name goes second
        long limitFromEnd;                // for packkilled: the size limit, from the packed size
        long limitFromHeader;             //   or from the header's end (0: unused)
        bool packed;                      // the next open sees the packed table
    };
    const Case cases[] = {
        {"killed writing the first records", {"packkilled"}, 0, 1, false},
        {"killed a megabyte into the records", {"packkilled"}, 0, 1 << 20, false},
        {"killed two megabytes into the records", {"packkilled"}, 0, 2 << 20, false},
        {"killed writing the end-of-file byte", {"packkilled"}, 1, 0, false},
        {"killed after the move, the rebuild's journal still there", {"packcrash"}, 0, 0, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string name = make(dir);
        const std::string before = readFile(name);
        const long header = le16(before, 8);
        // The packed file's size: the header, 10 620 records of 207 bytes, and an end mark.
        const long packedSize = header + static_cast<long>(live) * le16(before, 10) + 1;
        std::vector<std::string> arguments{c.helper[0], name};
        // packkilled takes an absolute size limit: the header plus limitFromHeader when that is
        // set, otherwise the packed size minus limitFromEnd. A limitFromEnd of 1 leaves no room
        // for the end-of-file byte.
        if (c.helper[0] == "packkilled")
            arguments.push_back(std::to_string(c.limitFromHeader > 0 ? header + c.limitFromHeader : packedSize - c.limitFromEnd));
        else
            arguments.push_back("2");
        {
            ChildProcess packer(arguments);
            EXPECT_EQ(packer.readLine(), "") << c.what << ": it died before it finished";
            EXPECT_NE(packer.wait(), 0) << c.what;
        }
        EXPECT_TRUE(std::filesystem::exists(name + ".replace")) << c.what << ": the rebuild's journal is left";
        auto table = openTable(name, pfReadOnly);
        // An unpacked table still has all 12 000 records.
        ASSERT_EQ(table->recordCount(), c.packed ? live : kRecords) << c.what;
        if (c.packed) {
            int row = 0;
            for (int i = 1; i <= kRecords; ++i) {
                if (deleted(i)) continue;
                ++row;
                // Samples live rows 1, 998, 1995 and so on, plus the last; each must carry the ROW
                // of the original record it came from.
                if (row % 997 != 1 && row != live) continue;
                EXPECT_EQ(recordValues(*table, row)[1], FieldValue(std::int64_t{i})) << c.what << " row " << row;
            }
        }
        table->close();
        if (!c.packed) EXPECT_EQ(readFile(name), before) << c.what;
        // Only the table itself remains, with no journal or copy.
        EXPECT_EQ(filesIn(dir), 1u) << c.what << ": the journal and the copy went with the open";
    }
}

TEST(TwoProcesses, ConcurrentAppendsGetDistinctRecordsAndOneEndMark)
{
    TempDir dir;
    const std::string name = workerTable(dir, 0);
    constexpr int kEach = 1000;
    {
        // Two helpers append 1000 records each at the same time, tagging theirs A or B.
        ChildProcess first({"append", name, std::to_string(kEach), "A"});
        ChildProcess second({"append", name, std::to_string(kEach), "B"});
        EXPECT_EQ(first.readLine().substr(0, 5), "done ");
        EXPECT_EQ(second.readLine().substr(0, 5), "done ");
        EXPECT_EQ(first.wait(), 0);
        EXPECT_EQ(second.wait(), 0);
    }
    const std::string bytes = readFile(name);
    const int header = le16(bytes, 8);
    const int record = le16(bytes, 10);
    EXPECT_EQ(le32(bytes, 4), 2u * kEach);
    // 2000 records and exactly one end-mark byte.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(header + 2 * kEach * record + 1));
    EXPECT_EQ(bytes.back(), '\x1A');

    auto table = openTable(name, pfReadOnly);
    std::set<std::string> seen;
    for (int i = 1; i <= table->recordCount(); ++i) {
        const auto values = recordValues(*table, i);
        const std::string tag = std::get<std::string>(values[0]);
        // Each name appears once, and its text after the first two characters equals ROW, so every
        // record is whole and belongs to one helper.
        EXPECT_TRUE(seen.insert(tag).second) << tag << " twice";
        EXPECT_EQ(tag.substr(2), std::to_string(std::get<std::int64_t>(values[1])));
    }
    EXPECT_EQ(seen.size(), 2u * kEach);
    // The first 0x1A after the header is the file's last byte.
    EXPECT_EQ(bytes.find('\x1A', static_cast<std::size_t>(header)), bytes.size() - 1)
        << "no end mark left between records";
}

TEST(TwoProcesses, PackIsRefusedWhileAnotherProcessHasTheFileOpen)
{
    TempDir dir;
    const std::string name = workerTable(dir, 5);
    auto table = openTable(name, pfReadWriteOpen);
    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
    table->readRecord(2, image.data());
    // Record 2 is marked deleted through lock and unlock before the helper opens the file, so a
    // pack would drop it.
    table->lockRecord(2, image.data(), false);
    image[0] = '*';
    table->unlockRecord(2, image.data());
    const std::string before = readFile(name);

    ChildProcess other({"hold", name});
    ASSERT_EQ(other.readLine(), "open");
    // While the helper holds the file open, tryExclusive leaves the table shared, so the pack is
    // refused.
    table->tryExclusive();
    EXPECT_TRUE(table->isSharedAccess());
    try {
        table->restructureTable(nullptr, true);
        ADD_FAILURE() << "packed under another process";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
    }
    table->endExclusive();
    // After the refusal and endExclusive, the file and the folder are untouched.
    EXPECT_EQ(readFile(name), before);
    EXPECT_EQ(filesIn(dir), 1u);

    other.closeInput();
    EXPECT_EQ(other.wait(), 0);
    // Once the helper has exited, tryExclusive gets exclusive access, and a new helper then fails
    // to open the table.
    table->tryExclusive();
    ASSERT_FALSE(table->isSharedAccess()) << "alone now";
    {
        ChildProcess refused({"hold", name});
        EXPECT_EQ(refused.readLine().substr(0, 7), "failed ") << "no one opens an exclusive file";
    }
    table->restructureTable(nullptr, true);
    table->endExclusive();
    // The pack under exclusive access drops record 2, so 5 records become 4.
    EXPECT_EQ(table->recordCount(), 4);
}

struct Layout {
    int header;
    int record;
};

// The header and record sizes, read from header bytes 8 and 10.
Layout layoutOf(const std::string& bytes) { return {le16(bytes, 8), le16(bytes, 10)}; }

TEST(FullDisk, SharedAppendPutsFileAndHeaderCountBack)
{
    TempDir dir;
    const std::string name = workerTable(dir, 10);
    const std::string before = readFile(name);
    const Layout l = layoutOf(before);
    // Room for three and a half more records.
    const long limit = static_cast<long>(before.size()) + 3 * l.record + l.record / 2;
    // The helper appends until a write fails past limit. It reports the error, then how many
    // records it appended, then "closed".
    ChildProcess child({"fulldisk", name, std::to_string(limit), "shared"});
    EXPECT_EQ(child.readLine(), "error Error while writing occurred. (Disk full?)");
    EXPECT_EQ(child.readLine(), "appended 3");
    EXPECT_EQ(child.readLine(), "closed");
    EXPECT_EQ(child.wait(), 0);

    const std::string after = readFile(name);
    // 10 old and 3 new records plus one end mark; the half record the limit would allow is not
    // left behind.
    EXPECT_EQ(after.size(), static_cast<std::size_t>(l.header + 13 * l.record + 1));
    EXPECT_EQ(after.back(), '\x1A');
    EXPECT_EQ(le32(after, 4), 13u) << "the count raised for the failed record is put back";
    EXPECT_EQ(after.substr(static_cast<std::size_t>(l.header), static_cast<std::size_t>(10 * l.record)),
              before.substr(static_cast<std::size_t>(l.header), static_cast<std::size_t>(10 * l.record)));
    auto table = openTable(name, pfReadOnly);
    // The helper's third record, row-3, is record 13.
    EXPECT_EQ(recordValues(*table, 13)[0], FieldValue(std::string("row-3")));
}

TEST(FullDisk, ExclusiveAppendKeepsHeaderInStepWithWholeRecords)
{
    TempDir dir;
    const std::string name = workerTable(dir, 10);
    const std::string before = readFile(name);
    const Layout l = layoutOf(before);
    // Room for 40 records and 7 bytes. In exclusive mode the close may also fail, so either
    // closing line is accepted.
    const long limit = static_cast<long>(before.size()) + 40 * l.record + 7;
    ChildProcess child({"fulldisk", name, std::to_string(limit), "exclusive"});
    const std::string first = child.readLine();
    const std::string appended = child.readLine();
    const std::string closing = child.readLine();
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(first, "error Error while writing occurred. (Disk full?)");
    EXPECT_EQ(appended.substr(0, 9), "appended ");
    EXPECT_TRUE(closing == "closed" || closing == "close-error Error while writing occurred. (Disk full?)") << closing;

    const std::string after = readFile(name);
    const std::uint32_t count = le32(after, 4);
    EXPECT_GE(count, 10u);
    EXPECT_LE(after.size(), static_cast<std::size_t>(limit));
    const std::size_t records = static_cast<std::size_t>(l.header) + count * static_cast<std::size_t>(l.record);
    // Whatever got written, the length must equal the header plus count whole records, with or
    // without the end mark.
    ASSERT_TRUE(after.size() == records || (after.size() == records + 1 && after.back() == '\x1A'))
        << "header count " << count << " against " << after.size() << " bytes";
    EXPECT_EQ(after.substr(static_cast<std::size_t>(l.header), static_cast<std::size_t>(10 * l.record)),
              before.substr(static_cast<std::size_t>(l.header), static_cast<std::size_t>(10 * l.record)));
    auto table = openTable(name, pfReadOnly);
    for (int i = 11; i <= static_cast<int>(count); ++i)
        EXPECT_EQ(recordValues(*table, i)[0], FieldValue("row-" + std::to_string(i - 10)));
}

TEST(FullDisk, FailedPackLeavesTheTableByteForByte)
{
    TempDir dir;
    const std::string name = workerTable(dir, 400);
    {
        auto table = openTable(name, pfExclusiveOpen);
        std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
        table->readRecord(1, image.data());
        image[0] = '*';
        // Marking record 1 deleted gives the pack a record to drop.
        table->writeRecord(1, image.data());
    }
    const std::string before = readFile(name);
    // The pack runs with a limit of half the table's size, so writing its copy fails.
    ChildProcess child({"pack", name, std::to_string(before.size() / 2)});
    EXPECT_EQ(child.readLine(), "error Error while writing occurred. (Disk full?)");
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(readFile(name), before);
    EXPECT_EQ(filesIn(dir), 1u) << "the temporary copy is removed";

    // With 0 as the limit, the same pack completes and reports 399 records, 400 less the deleted
    // one.
    ChildProcess unlimited({"pack", name, "0"});
    EXPECT_EQ(unlimited.readLine(), "packed 399");
}

}  // namespace
}  // namespace dbf
