// Memo tables and Debian's Python DBF modules, both ways: .dbt and .fpt tables written by
// python3-dbf (dBase III, FoxPro, Visual FoxPro) read by us with the texts it wrote, and tables
// with memos we write (new, rewritten in place, moved, packed) read by python3-dbfread with ours.
#include "dbf/dbf_file.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace dbf {
namespace {

using namespace test;

// Debian's own interpreter, whose modules are the peers.
constexpr const char* kPython = "/usr/bin/python3";

using Texts = std::map<std::string, std::string>;  // key -> memo

const Texts& sampleTexts()
{
    static const Texts texts = [] {
        Texts t;
        t["short"] = "hello";
        t["crlf"] = "line one\r\nline two\r\n";
        t["empty"] = "";
        std::string pattern;
        for (int i = 0; pattern.size() < 1500; ++i) pattern += "word" + std::to_string(i) + (i % 9 == 8 ? "\r\n" : " ");
        t["long"] = pattern;
        t["fills512"] = std::string(510, 'f');     // level 3: text and terminators fill a block
        t["fills504"] = std::string(504, 'g');     // with an 8-byte block header
        t["fills56"] = std::string(56, 'h');       // a 64-byte block with its header
        return t;
    }();
    return texts;
}

std::string unhex(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

void writeTexts(const std::string& file, const Texts& texts)
{
    std::string lines;
    for (const auto& [key, memo] : texts) lines += key + "\t" + hex(memo) + "\n";
    writeFile(file, lines);
}

// Runs a Python script with arguments; its output lines "key<TAB>hex" (or "key<TAB>NONE").
Texts runPython(const std::string& script, const std::vector<std::string>& arguments, int& exitCode)
{
    std::vector<std::string> argv{"-c", script};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess python(kPython, argv);
    python.closeInput();
    Texts result;
    for (std::string line = python.readLine(); !line.empty(); line = python.readLine()) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string value = line.substr(tab + 1);
        result[line.substr(0, tab)] = value == "NONE" ? std::string() : unhex(value);
    }
    exitCode = python.wait();
    return result;
}

Texts memosOf(DbfFile& table)
{
    Texts texts;
    const int key = table.getFieldInfo("KEY")->index();
    const int note = table.getFieldInfo("NOTE")->index();
    for (int i = 1; i <= table.recordCount(); ++i) {
        std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
        table.readRecord(i, image.data());
        if (image[0] == '*') continue;
        texts[std::get<std::string>(readFieldValue(table, key, image.data()))] = table.readMemoField(note, image.data());
    }
    return texts;
}

// ---------------------------------------------------------------- python3-dbf writes, we read

constexpr const char* kPythonDbfWriter = R"(
import binascii, dbf, os, sys
folder = sys.argv[1]
rows = []
for line in open(os.path.join(folder, 'texts.txt')):
    key, value = line.rstrip('\n').split('\t')
    rows.append((key, binascii.unhexlify(value).decode('ascii')))
for kind, block in (('db3', None), ('fp', 64), ('vfp', 1), ('vfp', 512)):
    name = os.path.join(folder, '%s%s.dbf' % (kind, block or ''))
    if block:
        t = dbf.Table(name, 'key C(10); note M', dbf_type=kind, memo_size=block)
    else:
        t = dbf.Table(name, 'key C(10); note M', dbf_type=kind)
    t.open(dbf.READ_WRITE)
    for key, memo in rows:
        t.append((key, memo))
    t.close()
    print('wrote\t' + binascii.hexlify(name.encode()).decode())
)";

TEST(MemoPeers, TablesWrittenByPythonDbfReadWithTheirTexts)
{
    TempDir dir;
    writeTexts(dir.file("texts.txt"), sampleTexts());
    int exitCode = -1;
    runPython(kPythonDbfWriter, {dir.path()}, exitCode);
    ASSERT_EQ(exitCode, 0);
    const std::pair<const char*, XBaseVersion> tables[] = {
        {"db3.dbf", xBaseIII}, {"fp64.dbf", xFoxPro}, {"vfp1.dbf", xFoxPro}, {"vfp512.dbf", xFoxPro}};
    for (const auto& [file, level] : tables) {
        auto table = openTable(dir.file(file), pfReadOnly);
        EXPECT_EQ(table->dbfVersion(), level) << file;
        ASSERT_FALSE(table->memoFile()->isNull()) << file;
        EXPECT_EQ(memosOf(*table), sampleTexts()) << file;
    }
}

// ---------------------------------------------------------------- we write, python3-dbfread reads

constexpr const char* kDbfreadReader = R"(
import binascii, dbfread, sys
for record in dbfread.DBF(sys.argv[1], encoding='latin1'):
    memo = record['NOTE']
    value = 'NONE' if memo is None else binascii.hexlify(memo.encode('latin1') if isinstance(memo, str) else bytes(memo)).decode()
    print(record['KEY'] + '\t' + value)
)";

TEST(MemoPeers, TablesWithMemosWeWriteReadByDbfreadWithOurTexts)
{
    struct Case {
        XBaseVersion level;
        int blockSize;
    };
    const Case cases[] = {{xBaseIII, 512}, {xBaseIV, 512}, {xBaseIV, 1024}, {xFoxPro, 64}, {xFoxPro, 512}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string name = dir.file("T.DBF");
        createTable(name, c.level, {{"KEY", 'C', 10}, {"NOTE", 'M', c.level == xFoxPro ? 4 : 10}}, 0, c.blockSize);
        Texts expected = sampleTexts();
        {
            auto table = openTable(name, pfExclusiveOpen);
            for (const auto& [key, memo] : sampleTexts()) {
                std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
                table->initRecord(image.data());
                writeFieldValue(*table, 0, key, image.data());
                table->writeMemoField(1, memo, image.data());
                table->insert(image.data());
            }
            // Rewritten shorter (in place), longer (moved), and a row deleted and packed away.
            const auto rewrite = [&](const std::string& key, const std::string& text) {
                for (int i = 1; i <= table->recordCount(); ++i) {
                    std::string image(static_cast<std::size_t>(table->recordSize()), ' ');
                    table->readRecord(i, image.data());
                    if (std::get<std::string>(readFieldValue(*table, 0, image.data())) != key) continue;
                    const std::string old = table->readMemoField(1, image.data());
                    if (text == "*") image[0] = '*';
                    else table->writeMemoField(1, text, image.data(), static_cast<int>(old.size()));
                    table->writeRecord(i, image.data());
                }
            };
            rewrite("long", "now short");
            rewrite("short", std::string(700, 's'));
            rewrite("crlf", "*");
            table->restructureTable(nullptr, true);
            table->close();
        }
        expected["long"] = "now short";
        expected["short"] = std::string(700, 's');
        expected.erase("crlf");

        int exitCode = -1;
        const Texts read = runPython(kDbfreadReader, {name}, exitCode);
        ASSERT_EQ(exitCode, 0) << c.level;
        if (c.level != xBaseIV) {
            EXPECT_EQ(read, expected) << c.level << " " << c.blockSize;
            continue;
        }
        // dbfread takes a level-4 block header's length (which counts the header itself) as the
        // text's length and so reads 8 bytes past the text: the blanks after it in its block.
        // It also takes every level-4 memo file to have 512-byte blocks.
        ASSERT_EQ(read.size(), expected.size());
        if (c.blockSize != 512) continue;
        for (const auto& [key, memo] : expected) {
            const std::string got = read.count(key) != 0 ? read.at(key) : std::string("<missing>");
            if (memo.empty()) {
                EXPECT_EQ(got, "") << key;
                continue;
            }
            EXPECT_EQ(got.substr(0, memo.size()), memo) << key;
            EXPECT_LE(got.size(), memo.size() + 8) << key;
        }
    }
}

}  // namespace
}  // namespace dbf
