// Packs of tables of several megabytes read back by python3-dbfread value by value: a table whose
// records come out of the pack as they went in (copied whole) and one with bytes after its
// fields (copied field by field), each with and without memos and with either kind of index,
// whose order must follow the records' new numbers.
#include "dbf/index/index_files.h"
#include "dbf/index/tag_cursor.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace dbf::index {
namespace {

using namespace test;

constexpr const char* kPython = "/usr/bin/python3";
// Enough records of 232 bytes for several megabytes, so that a pack reads and writes the table
// in more than one block.
constexpr int kRecords = 9000;

enum class Index { none, ndx, mdx };

struct PackCase {
    const char* what;
    XBaseVersion level;
    bool memos;
    int padding;  // bytes after the last field of every record
    Index index;
};

struct Row {
    std::string key;
    std::string name;
    double amount;
    CalendarDate born;
    bool active;
    std::string memo;
};

Row rowOf(int i)
{
    Row row;
    char key[16];
    std::snprintf(key, sizeof key, "K%06d", (i * 7919) % 100003);  // unique, not in record order
    row.key = key;
    row.name = "name " + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i % 150), static_cast<char>('a' + i % 26));
    row.amount = (i % 2 == 0 ? 1.25 : -1.25) * i;
    row.born = {1990 + i % 30, 1 + i % 12, 1 + i % 28};
    row.active = i % 3 == 0;
    if (i % 11 != 0) row.memo = "memo of " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 700), 'm');
    return row;
}

// The first and the last record, every tenth, and a run across the first block's end.
bool deletedBeforePack(int i) { return i == 1 || i == kRecords || i % 10 == 0 || (i >= 4300 && i <= 4400); }

// A row as the reader below prints it.
std::string peerLine(const Row& row, bool memos)
{
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", row.amount);
    char born[16];
    std::snprintf(born, sizeof born, "%04d-%02d-%02d", row.born.year, row.born.month, row.born.day);
    std::string line = row.key + "\t" + row.name + "\t" + amount + "\t" + born + "\t" + (row.active ? "True" : "False");
    if (memos) line += "\t" + hex(row.memo);
    return line;
}

constexpr const char* kDbfreadReader = R"(
import binascii, dbfread, sys
table = dbfread.DBF(sys.argv[1], encoding='latin1')
for r in table:
    fields = [r['KEY'], r['NAME'], '%.2f' % r['AMOUNT'], r['BORN'].isoformat(), str(r['ACTIVE'])]
    if 'NOTE' in r:
        fields.append(binascii.hexlify((r['NOTE'] or '').encode('latin1')).decode())
    print('\t'.join(fields))
)";

std::vector<std::string> dbfreadLines(const std::string& table)
{
    ChildProcess python(kPython, {"-c", kDbfreadReader, table});
    python.closeInput();
    std::vector<std::string> lines;
    while (auto line = python.readWholeLine()) lines.push_back(*line);
    EXPECT_EQ(python.wait(), 0) << "dbfread could not read " << table;
    return lines;
}

// Widens every record of a table file by `padding` bytes after its fields, as other writers
// leave them.
void addRecordPadding(const std::string& path, int padding)
{
    const std::string bytes = readFile(path);
    const int header = le16(bytes, 8);
    const int size = le16(bytes, 10);
    const std::uint32_t count = le32(bytes, 4);
    std::string out = bytes.substr(0, static_cast<std::size_t>(header));
    const int wider = size + padding;
    out[10] = static_cast<char>(wider & 0xFF);
    out[11] = static_cast<char>(wider >> 8);
    for (std::uint32_t r = 0; r < count; ++r) {
        out += bytes.substr(static_cast<std::size_t>(header) + r * static_cast<std::size_t>(size), static_cast<std::size_t>(size));
        for (int p = 0; p < padding; ++p) out += "PAD"[p % 3];
    }
    out += '\x1A';
    writeFile(path, out);
}

class PackPeer : public ::testing::Test {
protected:
    void SetUp() override { installIndexFiles(); }
};

TEST_F(PackPeer, PackedTablesReadByDbfreadValueByValue)
{
    const PackCase cases[] = {
        {"records copied whole", xBaseIII, false, 0, Index::none},
        {"records copied whole, with memos", xBaseIII, true, 0, Index::none},
        {"records copied whole, FoxPro memos and an .ndx index", xFoxPro, true, 0, Index::ndx},
        {"records copied whole, with a production index", xBaseIV, false, 0, Index::mdx},
        {"padding after the fields", xBaseIII, false, 13, Index::none},
        {"padding after the fields, with memos and an .ndx index", xBaseIII, true, 7, Index::ndx},
        {"padding after the fields, with a production index", xBaseIV, false, 13, Index::mdx},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("DSKWOR00.DBF");
        std::vector<FieldSpec> fields = {
            {"KEY", 'C', 10}, {"NAME", 'C', 200}, {"AMOUNT", 'N', 12, 2}, {"BORN", 'D', 8}, {"ACTIVE", 'L', 1}};
        if (c.memos) fields.push_back({"NOTE", 'M', c.level == xFoxPro ? 4 : 10});
        createTable(name, c.level, fields);
        {
            auto table = openTable(name, pfExclusiveOpen);
            for (int i = 1; i <= kRecords; ++i) {
                const Row row = rowOf(i);
                std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
                table->initRecord(image.data());
                image[0] = deletedBeforePack(i) ? '*' : ' ';
                writeFieldValue(*table, 0, row.key, image.data());
                writeFieldValue(*table, 1, row.name, image.data());
                writeFieldValue(*table, 2, row.amount, image.data());
                writeFieldValue(*table, 3, row.born, image.data());
                writeFieldValue(*table, 4, row.active, image.data());
                if (c.memos) table->writeMemoField(5, row.memo, image.data());
                table->insert(image.data());
            }
            table->close();
        }
        if (c.padding > 0) addRecordPadding(name, c.padding);

        // What the pack must leave: the live rows in their order, and for a table without memos
        // their stored bytes as they were, without the padding.
        const std::string before = readFile(name);
        const int oldHeader = le16(before, 8);
        const int oldSize = le16(before, 10);
        const int fieldBytes = oldSize - c.padding;
        std::vector<Row> live;
        std::string liveRecords;
        for (int i = 1; i <= kRecords; ++i) {
            if (deletedBeforePack(i)) continue;
            live.push_back(rowOf(i));
            liveRecords += before.substr(static_cast<std::size_t>(oldHeader) + static_cast<std::size_t>(i - 1) * oldSize,
                                         static_cast<std::size_t>(fieldBytes));
        }

        auto table = openTable(name, pfExclusiveOpen);
        if (c.index == Index::ndx) createNdxIndex(*table, dir.file("KEYS.NDX"), "KEY");
        if (c.index == Index::mdx) addProductionTag(*table, {"KEYS", "KEY", {}});
        table->restructureTable(nullptr, true);
        ASSERT_EQ(table->recordCount(), static_cast<int>(live.size()));
        table->close();
        table.reset();

        const std::string after = readFile(name);
        const int newHeader = le16(after, 8);
        EXPECT_EQ(le16(after, 10), fieldBytes) << "the rebuilt records end with their fields";
        EXPECT_EQ(le32(after, 4), live.size());
        ASSERT_EQ(after.size(), static_cast<std::size_t>(newHeader) + liveRecords.size() + 1);
        EXPECT_EQ(after.back(), '\x1A');
        if (!c.memos)
            EXPECT_TRUE(after.compare(static_cast<std::size_t>(newHeader), liveRecords.size(), liveRecords) == 0)
                << "the live records byte for byte";

        const std::vector<std::string> read = dbfreadLines(name);
        ASSERT_EQ(read.size(), live.size());
        for (std::size_t r = 0; r < live.size(); ++r) {
            const std::string expected = peerLine(live[r], c.memos);
            if (read[r] != expected) {
                ADD_FAILURE() << "record " << r + 1 << "\n dbfread: " << read[r] << "\n expected: " << expected;
                break;
            }
        }

        if (c.index == Index::none) continue;
        // The index walks the rows by key under their new numbers.
        std::vector<std::uint32_t> byKey(live.size());
        std::iota(byKey.begin(), byKey.end(), 1u);
        std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) { return live[a - 1].key < live[b - 1].key; });
        auto reopened = openTable(name, pfReadOnly);
        TaggedIndexFile* file = c.index == Index::ndx ? &openNdxIndex(*reopened, dir.file("KEYS.NDX"))
                                                     : findIndexFile(*reopened, "KEYS");
        ASSERT_NE(file, nullptr);
        TagCursor cursor(*file, c.index == Index::ndx ? *file->tags().front() : *file->findTag("KEYS"));
        EXPECT_EQ(walk(cursor), byKey);
    }
}

}  // namespace
}  // namespace dbf::index
