// tarnwell-dbf beside other processes: two appending at once (their batches interleaved), an
// append that meets the append guard held by another process, and a pack refused while another process has the table open.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace dbftool_test {
namespace {

using nlohmann::json;

std::uint32_t headerRecordCount(const std::string& bytes)
{
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = count * 256 + static_cast<unsigned char>(bytes.at(4 + static_cast<std::size_t>(i)));
    return count;
}

std::string appendInput(const std::string& writer, int count)
{
    std::string lines;
    for (int i = 1; i <= count; ++i)
        lines += "{\"WRITER\":\"" + writer + "\",\"SEQ\":" + std::to_string(i) + "}\n";
    return lines;
}

// How often the writer changes from one record to the next: 1 when one process appended all of
// its records after the other, more when their appends were interleaved.
int writerChanges(const std::vector<json>& records)
{
    int changes = 0;
    for (std::size_t i = 1; i < records.size(); ++i)
        changes += records[i]["WRITER"] != records[i - 1]["WRITER"];
    return changes;
}

TEST(DbfToolSharing, TwoProcessesAppendingAtOnceKeepEveryRecord)
{
    // Each appends in batches under one hold of the append lock, small ones here so that each
    // process needs many and the other's can come between them.
    constexpr int kEach = 4000;
    // The scheduler decides whether the two really overlap; a run in which one finished before
    // the other began proves nothing about sharing, so such a run is repeated (a few times at
    // most). Every run must keep every record.
    int interleaved = 0;
    for (int attempt = 0; attempt < 10 && interleaved < 2; ++attempt) {
        TempFolder folder;
        const std::string file = folder.file("shared.dbf");
        ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "WRITER:C:1,SEQ:N:6"})));

        // Both read their whole input before the first append: the input goes in first and
        // both inputs end at the same moment, so both start appending together.
        Process first({toolPath(), "append", "--batch", "2", file});
        Process second({toolPath(), "append", "--batch", "2", file});
        first.write(appendInput("A", kEach));
        second.write(appendInput("B", kEach));
        first.feedInput();
        second.feedInput();
        first.closeInput();
        second.closeInput();
        const ProcessResult a = first.wait();
        const ProcessResult b = second.wait();
        ASSERT_TRUE(succeeded(a));
        ASSERT_TRUE(succeeded(b));

        const std::vector<json> records = jsonLines(runTool({"dump", file}).out);
        ASSERT_EQ(records.size(), 2u * kEach);
        std::set<std::pair<std::string, int>> distinct;
        for (const json& r : records) distinct.insert({r["WRITER"].get<std::string>(), r["SEQ"].get<int>()});
        EXPECT_EQ(distinct.size(), 2u * kEach);
        EXPECT_EQ(distinct.begin()->second, 1);
        EXPECT_EQ(distinct.rbegin()->second, kEach);

        const std::string bytes = readFile(file);
        const json info = json::parse(runTool({"info", file}).out);
        EXPECT_EQ(headerRecordCount(bytes), 2u * kEach);
        EXPECT_EQ(bytes.size(), info["header_size"].get<std::size_t>() + 2u * kEach * 8 + 1);
        EXPECT_EQ(bytes.back(), '\x1A');
        EXPECT_NE(bytes[bytes.size() - 2], '\x1A');
        interleaved = std::max(interleaved, writerChanges(records));
    }
    EXPECT_GE(interleaved, 2) << "the two processes never appended at the same time";
}

TEST(DbfToolSharing, AnAppendRefusedWhileAnotherProcessAppendsIsTriedAgain)
{
    TempFolder folder;
    const std::string file = folder.file("guarded.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "N:N:3"})));
    // The other process holds the append guard for one and a half seconds: every attempt
    // before then is refused with "Record locked.".
    Process holder({holderPath(), "guard", file, "1500"});
    ASSERT_EQ(holder.readLine(), "ready");
    EXPECT_TRUE(succeeded(runTool({"append", file}, "{\"N\":7}\n")));
    EXPECT_TRUE(succeeded(holder.wait()));
    EXPECT_EQ(jsonLines(runTool({"dump", file}).out), jsonLines("{\"_recno\":1,\"N\":7}\n"));
}

TEST(DbfToolSharing, PackIsRefusedWhileAnotherProcessHasTheTableOpen)
{
    TempFolder folder;
    const std::string file = folder.file("open.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "N:N:3"})));
    ASSERT_TRUE(succeeded(runTool({"append", file}, "{\"N\":1}\n{\"N\":2,\"_deleted\":true}\n{\"N\":3}\n")));
    const std::string before = readFile(file);
    {
        Process holder({holderPath(), "open", file});
        ASSERT_EQ(holder.readLine(), "ready");
        EXPECT_TRUE(failedWith(runTool({"pack", file}), 1,
                               "Exclusive access is required for this operation."));
        EXPECT_EQ(readFile(file), before);
        // Reading and appending go on meanwhile: only packing needs the table alone.
        EXPECT_TRUE(succeeded(runTool({"dump", file})));
        EXPECT_TRUE(succeeded(holder.wait()));
    }
    EXPECT_TRUE(succeeded(runTool({"pack", file})));
    EXPECT_EQ(jsonLines(runTool({"dump", "--all", file}).out),
              jsonLines("{\"_recno\":1,\"_deleted\":false,\"N\":1}\n{\"_recno\":2,\"_deleted\":false,\"N\":3}\n"));
}

}  // namespace
}  // namespace dbftool_test
