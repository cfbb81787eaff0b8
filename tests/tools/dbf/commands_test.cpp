// tarnwell-dbf's commands on real files: what create writes as info reads it back, values
// through append and dump at every level, the bytes they leave in the file, deleted records
// and packing, and every table of the fixture corpus read without a crash.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace dbftool_test {
namespace {

using nlohmann::json;

struct CreateCase {
    std::vector<std::string> options;
    const char* info;  // what info prints for the new table
};

const CreateCase kCreateCases[] = {
    // Three fields of 10, 5 and 8 bytes: 24-byte records behind a 129-byte header.
    {{"--level", "3", "--fields", "name:c:10,Amount:N:5,born:D"},
     R"({"version":3,"level":3,"records":0,"header_size":129,"record_size":24,"language_id":0,
        "code_page":0,"fields":[{"name":"NAME","type":"C","size":10,"decimals":0},
        {"name":"AMOUNT","type":"N","size":5,"decimals":0},{"name":"BORN","type":"D","size":8,"decimals":0}]})"},
    {{"--level", "5", "--lang", "0x57", "--fields", "NAME:C:20,PRICE:N:12:2,RATIO:f:10:3,OK:L"},
     R"({"version":3,"level":5,"records":0,"header_size":161,"record_size":44,"language_id":87,
        "code_page":1252,"fields":[{"name":"NAME","type":"C","size":20,"decimals":0},
        {"name":"PRICE","type":"N","size":12,"decimals":2},{"name":"RATIO","type":"F","size":10,"decimals":3},
        {"name":"OK","type":"L","size":1,"decimals":0}]})"},
    // A level-4 table has the level-3 version byte with a language byte: it reads back as 5.
    {{"--level=4", "--lang=38", "--fields=A:C:1"},
     R"({"version":3,"level":5,"records":0,"header_size":65,"record_size":2,"language_id":38,
        "code_page":866,"fields":[{"name":"A","type":"C","size":1,"decimals":0}]})"},
    // FoxPro: 263 bytes after the descriptors, a 300-byte character field, binary types.
    {{"--level", "25", "--lang", "3", "--fields", "NOTE:C:300,QTY:I,PRICE:Y,W:B,AT:T"},
     R"({"version":48,"level":25,"records":0,"header_size":456,"record_size":329,"language_id":3,
        "code_page":1252,"fields":[{"name":"NOTE","type":"C","size":300,"decimals":0},
        {"name":"QTY","type":"I","size":4,"decimals":0},{"name":"PRICE","type":"Y","size":8,"decimals":4},
        {"name":"W","type":"B","size":8,"decimals":0},{"name":"AT","type":"T","size":8,"decimals":0}]})"},
    // Level 7: 68-byte header start and 48-byte descriptors; the language byte stays 0.
    {{"--level", "7", "--fields", "ID:+,WHEN:@,N:I,X:O,A_NAME_OF_THIRTY_ONE_CHARACTERS:C:5"},
     R"({"version":4,"level":7,"records":0,"header_size":309,"record_size":30,"language_id":0,
        "code_page":0,"fields":[{"name":"ID","type":"+","size":4,"decimals":0},
        {"name":"WHEN","type":"@","size":8,"decimals":0},{"name":"N","type":"I","size":4,"decimals":0},
        {"name":"X","type":"O","size":8,"decimals":0},
        {"name":"A_NAME_OF_THIRTY_ONE_CHARACTERS","type":"C","size":5,"decimals":0}]})"},
    // A memo field sets the memo bit of the version byte.
    {{"--level", "3", "--fields", "A:C:5,NOTE:M"},
     R"({"version":131,"level":3,"records":0,"header_size":97,"record_size":16,"language_id":0,
        "code_page":0,"fields":[{"name":"A","type":"C","size":5,"decimals":0},
        {"name":"NOTE","type":"M","size":10,"decimals":0}]})"},
};

TEST(DbfToolCreate, InfoReadsBackWhatCreateWrote)
{
    TempFolder folder;
    int n = 0;
    for (const CreateCase& c : kCreateCases) {
        const std::string file = folder.file("t" + std::to_string(++n) + ".dbf");
        std::vector<std::string> args{"create", file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_TRUE(succeeded(runTool(args))) << c.info;
        const ProcessResult info = runTool({"info", file});
        ASSERT_TRUE(succeeded(info));
        EXPECT_EQ(json::parse(info.out), json::parse(c.info)) << info.out;
        // An empty table: the header and nothing else, or an end-of-file byte after it.
        const auto size = std::filesystem::file_size(file);
        EXPECT_TRUE(size == json::parse(c.info)["header_size"].get<std::size_t>() ||
                    size == json::parse(c.info)["header_size"].get<std::size_t>() + 1)
            << size;
    }
}

struct RoundTripCase {
    std::vector<std::string> createOptions;
    const char* appended;  // JSON Lines given to append
    const char* dumped;    // JSON Lines dump prints afterwards
};

// A FoxPro character field holds more than 255 bytes.
#define LONG_NOTE "Zoë and a text longer than two hundred and fifty-five bytes: " \
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" \
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx end"

const RoundTripCase kRoundTripCases[] = {
    // dBase III with the list files' types; code page 0 is the ANSI page 1256 here.
    {{"--level", "3", "--fields", "NAME:C:12,AMOUNT:N:10:2,WHOLE:N:5,BIG:N:15,RATIO:F:12:4,OK:L,BORN:D"},
     R"({"NAME":"Ali","AMOUNT":12.5,"WHOLE":99999,"BIG":123456789012345,"RATIO":3.1416,"OK":true,"BORN":"2024-02-29"}
{"name":"  lead","amount":-0.01,"whole":-9999,"big":-5,"ratio":-1.5,"ok":false,"born":"1999-12-31"}
{"NAME":"سلام دنيا","AMOUNT":0}
{"NAME":null,"AMOUNT":null,"_recno":77,"_deleted":false}
)",
     R"({"_recno":1,"NAME":"Ali","AMOUNT":12.5,"WHOLE":99999,"BIG":123456789012345,"RATIO":3.1416,"OK":true,"BORN":"2024-02-29"}
{"_recno":2,"NAME":"  lead","AMOUNT":-0.01,"WHOLE":-9999,"BIG":-5,"RATIO":-1.5,"OK":false,"BORN":"1999-12-31"}
{"_recno":3,"NAME":"سلام دنيا","AMOUNT":0,"WHOLE":null,"BIG":null,"RATIO":null,"OK":null,"BORN":null}
{"_recno":4,"NAME":null,"AMOUNT":null,"WHOLE":null,"BIG":null,"RATIO":null,"OK":null,"BORN":null}
)"},
    // FoxPro, code page 1252: long character fields and the binary types.
    {{"--level", "25", "--lang", "3", "--fields", "NOTE:C:300,QTY:I,PRICE:Y,W:B,AT:T,ON:D"},
     R"({"NOTE":")" LONG_NOTE R"(","QTY":-2147483648,"PRICE":1234567.8901,"W":1e300,"AT":"2024-03-01T13:45:30.250","ON":"0001-01-01"}
{"QTY":2147483647,"PRICE":-0.0001,"W":-2.5,"AT":"1999-01-02T03:04:05","ON":"9999-12-31"}
{"PRICE":5}
)",
     R"({"_recno":1,"NOTE":")" LONG_NOTE R"(","QTY":-2147483648,"PRICE":1234567.8901,"W":1e300,"AT":"2024-03-01T13:45:30.250","ON":"0001-01-01"}
{"_recno":2,"NOTE":null,"QTY":2147483647,"PRICE":-0.0001,"W":-2.5,"AT":"1999-01-02T03:04:05","ON":"9999-12-31"}
{"_recno":3,"NOTE":null,"QTY":0,"PRICE":5,"W":0,"AT":null,"ON":null}
)"},
    // Level 7: the counter of a "+" field is the engine's, whatever the input says.
    {{"--level", "7", "--fields", "ID:+,WHEN:@,N:I,X:O"},
     R"({"WHEN":"2024-03-01T13:45:30.125","N":0,"X":-1.25}
{"ID":500,"N":-7,"X":0.1}
)",
     R"({"_recno":1,"ID":1,"WHEN":"2024-03-01T13:45:30.125","N":0,"X":-1.25}
{"_recno":2,"ID":2,"WHEN":null,"N":-7,"X":0.1}
)"},
};

TEST(DbfToolValues, AppendedValuesDumpAsGiven)
{
    TempFolder folder;
    int n = 0;
    for (const RoundTripCase& c : kRoundTripCases) {
        const std::string file = folder.file("t" + std::to_string(++n) + ".dbf");
        std::vector<std::string> args{"create", file};
        args.insert(args.end(), c.createOptions.begin(), c.createOptions.end());
        ASSERT_TRUE(succeeded(runTool(args)));
        ASSERT_TRUE(succeeded(runTool({"append", file}, c.appended)));
        const ProcessResult dump = runTool({"dump", file});
        ASSERT_TRUE(succeeded(dump));
        EXPECT_EQ(jsonLines(dump.out), jsonLines(c.dumped)) << dump.out;
    }
}

TEST(DbfToolValues, NumbersPrintInTheirShortestExactForm)
{
    TempFolder folder;
    const std::string file = folder.file("n.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "25", "--fields", "A:N:20:10,Y:Y"})));
    ASSERT_TRUE(succeeded(runTool({"append", file}, "{\"A\":0.1,\"Y\":0.5}\n{\"A\":12,\"Y\":-92233720368.5477}\n")));
    const ProcessResult dump = runTool({"dump", file});
    EXPECT_EQ(dump.out, "{\"_recno\":1,\"A\":0.1,\"Y\":0.5}\n"
                        "{\"_recno\":2,\"A\":12,\"Y\":-92233720368.5477}\n");
}

// Text holding what JSON must escape comes out as valid JSON in the one canonical spelling
// (short escapes where JSON has them, \u00XX for the other control characters, the rest as it
// is) and reads back as the text stored.
TEST(DbfToolValues, TextThatJsonMustEscapeDumpsInItsCanonicalSpelling)
{
    const std::string texts[] = {
        "say \"hi\"", "back\\slash", "tab\there", "two\nlines\r", std::string("nul\x01\x1f\x7f", 6),
        "\b\f", "Zoë / 5", "",
    };
    TempFolder folder;
    const std::string file = folder.file("e.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "5", "--lang", "0x57", "--fields", "NAME:C:20"})));
    std::string input;
    for (const std::string& text : texts) input += json({{"NAME", text}}).dump() + "\n";
    ASSERT_TRUE(succeeded(runTool({"append", file}, input)));
    const ProcessResult dump = runTool({"dump", file});
    ASSERT_TRUE(succeeded(dump));
    std::size_t at = 0;
    for (const std::string& text : texts) {
        const std::size_t end = dump.out.find('\n', at);
        ASSERT_NE(end, std::string::npos) << text;
        const std::string line = dump.out.substr(at, end - at);
        at = end + 1;
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(line);
        EXPECT_EQ(line, parsed.dump()) << text;
        if (text.empty()) EXPECT_TRUE(parsed["NAME"].is_null());
        else EXPECT_EQ(parsed["NAME"], text);
    }
    EXPECT_EQ(at, dump.out.size());
}

// append reads standard input a block at a time and appends in batches: lines cut by a block's
// end, Windows line ends, blank lines, a last line without its end, a line longer than a block
// (a memo of 150 000 bytes), more records than one batch holds and more than append keeps in
// memory while it checks them all arrive whole and in order.
TEST(DbfToolValues, AppendTakesEveryLineWhereverTheInputsBlocksAndBatchesEnd)
{
    struct Case {
        const char* what;
        const char* fields;
        int records;
        const char* lineEnd;
        bool blankLines;
        bool lastLineEnded;
        std::size_t noteSize;  // with a memo field NOTE of this many bytes in every fifth record
    };
    const Case cases[] = {
        {"several batches", "NAME:C:8,N:N:6", 2600, "\n", false, true, 0},
        {"Windows line ends, no end after the last", "NAME:C:8,N:N:6", 1500, "\r\n", false, false, 0},
        {"blank lines between", "NAME:C:8,N:N:6", 300, "\n", true, true, 0},
        {"memos longer than a block", "NAME:C:8,N:N:6,NOTE:M", 12, "\n", false, false, 150000},
        {"more records than are kept in memory", "NAME:C:8,N:N:6,NOTE:M", 50, "\n", false, true, 1000000},
    };
    TempFolder folder;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.file("a" + std::to_string(++n) + ".dbf");
        ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", c.fields})));
        std::string input;
        for (int i = 1; i <= c.records; ++i) {
            json record = {{"NAME", "n" + std::to_string(i)}, {"N", i}};
            if (c.noteSize > 0 && i % 5 == 0) record["NOTE"] = std::string(c.noteSize, static_cast<char>('a' + i % 26));
            input += record.dump();
            if (i < c.records || c.lastLineEnded) input += c.lineEnd;
            if (c.blankLines && i % 7 == 0) input += std::string("  ") + c.lineEnd;
        }
        ASSERT_TRUE(succeeded(runTool({"append", file}, input)));
        const std::vector<json> records = jsonLines(runTool({"dump", file}).out);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(c.records));
        for (int i = 1; i <= c.records; ++i) {
            const json& r = records[static_cast<std::size_t>(i - 1)];
            ASSERT_EQ(r["_recno"], i);
            ASSERT_EQ(r["NAME"], "n" + std::to_string(i));
            ASSERT_EQ(r["N"], i);
            if (c.noteSize > 0 && i % 5 == 0) EXPECT_EQ(r["NOTE"], std::string(c.noteSize, static_cast<char>('a' + i % 26)));
        }
        const std::string bytes = readFile(file);
        const json info = json::parse(runTool({"info", file}).out);
        EXPECT_EQ(info["records"], c.records);
        EXPECT_EQ(bytes.size(), info["header_size"].get<std::size_t>() +
                                    static_cast<std::size_t>(c.records) * info["record_size"].get<std::size_t>() + 1);
        EXPECT_EQ(bytes.back(), '\x1A');
    }
}

struct StoredBytesCase {
    std::vector<std::string> createOptions;
    std::vector<std::string> appendOptions;
    const char* text;     // the value of the 10-byte field NAME, as UTF-8
    std::string_view stored;  // the bytes the field holds afterwards, before its padding
};

const StoredBytesCase kStoredBytesCases[] = {
    {{"--level", "5", "--lang", "0x57"}, {}, "Zoë", "Zo\xEB"},             // code page 1252
    {{"--level", "3"}, {}, "سلام", "\xD3\xE1\xC7\xE3"},                     // ANSI page 1256
    {{"--level", "5", "--lang", "0x26"}, {}, "Привет", "\x8F\xE0\xA8\xA2\xA5\xE2"},  // 866
    // Iran System: final meem, final alef, initial lam, initial seen, in visual order.
    {{"--level", "3"}, {"--iran-system"}, "سلام", "\xF4\x91\xF3\xA8"},
};

TEST(DbfToolValues, CharacterValuesAreStoredInTheTablesCodePage)
{
    TempFolder folder;
    int n = 0;
    for (const StoredBytesCase& c : kStoredBytesCases) {
        const std::string file = folder.file("t" + std::to_string(++n) + ".dbf");
        std::vector<std::string> create{"create", file, "--fields", "NAME:C:10"};
        create.insert(create.end(), c.createOptions.begin(), c.createOptions.end());
        ASSERT_TRUE(succeeded(runTool(create)));
        std::vector<std::string> append{"append", file};
        append.insert(append.end(), c.appendOptions.begin(), c.appendOptions.end());
        ASSERT_TRUE(succeeded(runTool(append, json({{"NAME", c.text}}).dump() + "\n")));

        const json info = json::parse(runTool({"info", file}).out);
        const std::string bytes = readFile(file);
        const std::string field = bytes.substr(info["header_size"].get<std::size_t>() + 1, 10);
        EXPECT_EQ(field, std::string(c.stored) + std::string(10 - c.stored.size(), ' ')) << c.text;

        std::vector<std::string> dump{"dump", file};
        dump.insert(dump.end(), c.appendOptions.begin(), c.appendOptions.end());
        EXPECT_EQ(jsonLines(runTool(dump).out).at(0)["NAME"], c.text);
    }
}

TEST(DbfToolValues, IranSystemTextReadsAsItsBytesWithoutTheOption)
{
    TempFolder folder;
    const std::string file = folder.file("w.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "NAME:C:10"})));
    ASSERT_TRUE(succeeded(runTool({"append", "--iran-system", file}, R"({"NAME":"سلام"})")));
    EXPECT_NE(jsonLines(runTool({"dump", file}).out).at(0)["NAME"], "سلام");
    EXPECT_EQ(jsonLines(runTool({"dump", "--iran-system", file}).out).at(0)["NAME"], "سلام");
}

// A list dumped and appended into an empty copy is the list again, byte for byte, read through
// Iran System text (its numbers and dates staying ASCII) or through the table's code page:
// every committed sample and fixture list, deleted records included.
TEST(DbfToolValues, DumpAndAppendOfEveryListIsLossless)
{
    const std::filesystem::path fixtures = std::getenv("TARNWELL_FIXTURES");
    const std::filesystem::path samples = std::filesystem::path(TARNWELL_SOURCE_DIR) / "samples";
    std::vector<std::filesystem::path> lists;
    for (const auto& entry : std::filesystem::directory_iterator(samples)) lists.push_back(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(fixtures))
        if (entry.path().filename().string().starts_with("list-")) lists.push_back(entry.path());
    ASSERT_GE(lists.size(), 7u);
    int tables = 0;
    for (const std::filesystem::path& list : lists) {
        for (const auto& entry : std::filesystem::directory_iterator(list)) {
            const std::string name = entry.path().filename().string();
            if (name == "SOURCES.txt") continue;
            ++tables;
            const std::string original = readFile(entry.path().string());
            const std::size_t headerSize = static_cast<unsigned char>(original[8]) + 256u * static_cast<unsigned char>(original[9]);
            for (const std::vector<std::string>& options : {std::vector<std::string>{"--iran-system"}, std::vector<std::string>{}}) {
                const std::string how = list.string() + "/" + name + (options.empty() ? " plain" : " " + options[0]);
                TempFolder folder;
                const std::string copy = folder.file(name);
                std::string empty = original.substr(0, headerSize);
                empty.replace(4, 4, std::string(4, '\0'));
                writeFile(copy, empty);

                std::vector<std::string> dump = {"dump", "--all"}, append = {"append"};
                dump.insert(dump.end(), options.begin(), options.end());
                append.insert(append.end(), options.begin(), options.end());
                dump.push_back(entry.path().string());
                append.push_back(copy);
                const ProcessResult dumped = runTool(dump);
                ASSERT_TRUE(succeeded(dumped)) << how;
                ASSERT_TRUE(succeeded(runTool(append, dumped.out))) << how;
                const std::string written = readFile(copy);
                if (dumped.out.empty()) {
                    EXPECT_TRUE(written == empty) << how << ": nothing to append changed the file";
                    continue;
                }
                EXPECT_EQ(written.substr(4, headerSize - 4), original.substr(4, headerSize - 4)) << how;
                // That program writes an alef after a reh in its joined form, where we write the
                // isolated one: its text comes back, its bytes as we write them.
                if (list.filename() == "list-other-program" && !options.empty()) {
                    dump.back() = copy;
                    EXPECT_EQ(runTool(dump).out, dumped.out) << how;
                    continue;
                }
                std::string records = original.substr(headerSize);
                if (records.empty() || records.back() != '\x1A') records += '\x1A';
                EXPECT_TRUE(written.substr(headerSize) == records) << how << ": the records differ";
            }
        }
    }
    EXPECT_GE(tables, 14);
}

// --iran-system=COLUMN,... takes exactly the columns named, on any table.
TEST(DbfToolValues, IranSystemColumnsCanBeNamed)
{
    TempFolder folder;
    const std::string file = folder.file("DSKWOR00.DBF");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "DSW_FNAME:C:10,DSW_LNAME:C:10,DSW_ID:C:8"})));
    ASSERT_TRUE(succeeded(runTool({"append", "--iran-system=dsw_fname,DSW_LNAME", file},
                                  R"({"DSW_FNAME":"علي","DSW_LNAME":"سلام","DSW_ID":"00123"})")));
    const json bare = jsonLines(runTool({"dump", "--iran-system", file}).out).at(0);
    EXPECT_EQ(bare["DSW_FNAME"], "علي");
    EXPECT_EQ(bare["DSW_LNAME"], "سلام");
    EXPECT_EQ(bare["DSW_ID"], "00123") << "a list's number column is no Iran System text";
    const json named = jsonLines(runTool({"dump", "--iran-system=DSW_LNAME", file}).out).at(0);
    EXPECT_NE(named["DSW_FNAME"], "علي");
    EXPECT_EQ(named["DSW_LNAME"], "سلام");
    // On a table that is no list, every character column: the digits become Iran System digits.
    const std::string other = folder.file("people.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", other, "--level", "3", "--fields", "DSW_ID:C:8"})));
    ASSERT_TRUE(succeeded(runTool({"append", "--iran-system", other}, R"({"DSW_ID":"00123"})")));
    EXPECT_NE(jsonLines(runTool({"dump", other}).out).at(0)["DSW_ID"], "00123");
    EXPECT_EQ(jsonLines(runTool({"dump", "--iran-system", other}).out).at(0)["DSW_ID"], "00123");
    EXPECT_TRUE(failedWith(runTool({"dump", "--iran-system=DSW_NOPE", file}), 1, "DSW_NOPE"));
    EXPECT_TRUE(failedWith(runTool({"dump", "--iran-system=", file}), 2, "column names"));
    EXPECT_TRUE(failedWith(runTool({"append", "--iran-system=A,,B", file}), 2, "column names"));
}

TEST(DbfToolRecords, DeletedRecordsShowWithAllAndGoWithPack)
{
    TempFolder folder;
    const std::string file = folder.file("d.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "N:N:3"})));
    ASSERT_TRUE(succeeded(runTool({"append", file}, R"({"N":1}
{"N":2,"_deleted":true}
{"N":3}

{"N":4,"_deleted":true}
{"N":5,"_deleted":false}
)")));
    EXPECT_EQ(jsonLines(runTool({"dump", file}).out),
              jsonLines(R"({"_recno":1,"N":1}
{"_recno":3,"N":3}
{"_recno":5,"N":5}
)"));
    const ProcessResult all = runTool({"dump", "--all", file});
    EXPECT_EQ(jsonLines(all.out), jsonLines(R"({"_recno":1,"_deleted":false,"N":1}
{"_recno":2,"_deleted":true,"N":2}
{"_recno":3,"_deleted":false,"N":3}
{"_recno":4,"_deleted":true,"N":4}
{"_recno":5,"_deleted":false,"N":5}
)"));

    // What dump --all writes, append takes: a copy with the same records and marks.
    const std::string copy = folder.file("copy.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", copy, "--level", "3", "--fields", "N:N:3"})));
    ASSERT_TRUE(succeeded(runTool({"append", copy}, all.out)));
    EXPECT_EQ(runTool({"dump", "--all", copy}).out, all.out);

    ASSERT_TRUE(succeeded(runTool({"pack", file})));
    EXPECT_EQ(jsonLines(runTool({"dump", "--all", file}).out),
              jsonLines(R"({"_recno":1,"_deleted":false,"N":1}
{"_recno":2,"_deleted":false,"N":3}
{"_recno":3,"_deleted":false,"N":5}
)"));
    const std::string bytes = readFile(file);
    const json info = json::parse(runTool({"info", file}).out);
    EXPECT_EQ(info["records"], 3);
    EXPECT_EQ(bytes.size(), info["header_size"].get<std::size_t>() + 3 * 4 + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 3u);  // the header's record count
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator{}),
              2)
        << "the packing left a temporary file";
}

TEST(DbfToolCorpus, EveryFixtureTableDumpsOrIsRefusedInOneLine)
{
    const char* fixtures = std::getenv("TARNWELL_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    int tables = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(fixtures) / "dbf-corpus")) {
        std::string extension = entry.path().extension().string();
        for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (extension != ".dbf") continue;
        ++tables;
        const std::string file = entry.path().string();
        const ProcessResult info = runTool({"info", file});
        const ProcessResult dump = runTool({"dump", "--all", file});
        EXPECT_EQ(info.exitCode, dump.exitCode) << file;
        if (info.exitCode != 0) {
            EXPECT_TRUE(failedWith(info, 1, "")) << file;
            EXPECT_TRUE(failedWith(dump, 1, "")) << file;
            continue;
        }
        EXPECT_TRUE(succeeded(dump)) << file;
        // One line a record, deleted or not, each a JSON object carrying its record number.
        const std::vector<json> records = jsonLines(dump.out);
        EXPECT_EQ(records.size(), json::parse(info.out)["records"].get<std::size_t>()) << file;
        for (std::size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i]["_recno"], i + 1) << file;
    }
    EXPECT_GT(tables, 20);
}

TEST(DbfToolCorpus, KnownValuesOfFixtureTables)
{
    const std::filesystem::path corpus = std::filesystem::path(std::getenv("TARNWELL_FIXTURES")) / "dbf-corpus";
    // people.dbf: two live rows and a deleted one; cp1251.dbf: a FoxPro table in code page 1251.
    const std::vector<json> people = jsonLines(runTool({"dump", "--all", (corpus / "dbfread/people.dbf").string()}).out);
    ASSERT_EQ(people.size(), 3u);
    EXPECT_EQ(people[0], json::parse(R"({"_recno":1,"_deleted":false,"NAME":"Alice","BIRTHDATE":"1987-03-01"})"));
    EXPECT_EQ(people[2]["_deleted"], true);
    EXPECT_EQ(people[2]["NAME"], "Deleted Guy");
    const std::vector<json> cyrillic = jsonLines(runTool({"dump", (corpus / "infused_dbf/cp1251.dbf").string()}).out);
    ASSERT_FALSE(cyrillic.empty());
    EXPECT_EQ(cyrillic[0]["NAME"], "амбулаторно-поликлиническое");
    EXPECT_EQ(json::parse(runTool({"info", (corpus / "infused_dbf/cp1251.dbf").string()}).out)["code_page"], 1251);
}

}  // namespace
}  // namespace dbftool_test
