// tarnwell-dbf's failures: a command line it cannot understand ends with exit code 2 and touches
// nothing; a value or a file it must refuse ends with exit code 1 and leaves the table exactly
// as it was; every failure is one line on standard error, never a crash.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace dbftool_test {
namespace {

// One command line the tool must reject as a usage error, paired with a piece of the text its
// error line must contain.
struct UsageCase {
    std::vector<std::string> args;  // "FILE" stands for a file in the temporary folder
    // Text expected in the error output; the test also prints it when a check fails, to show which
    // case went wrong.
    const char* message;
};

// Each entry runs in a fresh empty folder, so the check that the folder stays empty shows that a
// rejected command line creates no file at all. "FILE" given twice stands for the same path twice.
const UsageCase kUsageCases[] = {
    {{}, "no command"},
    {{"show", "FILE"}, "unknown command"},
    {{"dump"}, "needs a FILE"},
    {{"dump", "FILE", "FILE"}, "only one FILE"},
    {{"dump", "--fast", "FILE"}, "unknown option"},
    {{"info", "--all", "FILE"}, "unknown option"},
    {{"append", "--all", "FILE"}, "unknown option"},
    {{"create", "FILE", "--fields", "A:C:1"}, "needs --level"},
    {{"create", "FILE", "--level", "3"}, "needs --fields"},
    {{"create", "FILE", "--level", "6", "--fields", "A:C:1"}, "--level must be"},
    {{"create", "FILE", "--level"}, "needs a value"},
    {{"create", "FILE", "--level", "5", "--lang", "256", "--fields", "A:C:1"}, "--lang takes"},
    {{"create", "FILE", "--level", "3", "--lang", "0x57", "--fields", "A:C:1"}, "level-3"},
    {{"create", "FILE", "--level", "3", "--fields", "A"}, "NAME:TYPE"},
    {{"create", "FILE", "--level", "3", "--fields", "A:C:1,"}, "NAME:TYPE"},
    {{"create", "FILE", "--level", "3", "--fields", ":C:1"}, "no name"},
    {{"create", "FILE", "--level", "3", "--fields", "A:Q:1"}, "type \"Q\""},
    {{"create", "FILE", "--level", "3", "--fields", "A:CC:1"}, "one letter"},
    {{"create", "FILE", "--level", "5", "--fields", "ID:+"}, "type \"+\""},
    {{"create", "FILE", "--level", "3", "--fields", "A:C"}, "needs a size"},
    {{"create", "FILE", "--level", "3", "--fields", "A:N"}, "needs a size"},
    {{"create", "FILE", "--level", "3", "--fields", "A:C:0"}, "at least 1"},
    {{"create", "FILE", "--level", "3", "--fields", "A:C:256"}, "cannot have size 256"},
    {{"create", "FILE", "--level", "3", "--fields", "A:N:25"}, "cannot have size 25"},
    {{"create", "FILE", "--level", "3", "--fields", "A:N:5:4"}, "cannot have 4 decimals"},
    {{"create", "FILE", "--level", "3", "--fields", "A:L:2"}, "cannot have size 2"},
    {{"create", "FILE", "--level", "3", "--fields", "A:C:x"}, "whole number"},
    {{"create", "FILE", "--level", "25", "--fields", "A:B:4"}, "always 8 bytes"},
    {{"create", "FILE", "--level", "3", "--fields", "ELEVENCHARS:C:1"}, "longer than 10"},
    {{"create", "FILE", "--level", "3", "--fields", "A:C:1,a:N:2"}, "given twice"},
    {{"create", "FILE", "--level", "25",
      "--fields", "A:C:65000,B:C:600"}, "at most 65535"},
};

// Every usage error must end with exit code 2 and leave nothing on disk, whichever argument caused
// the rejection.
TEST(DbfToolErrors, UsageErrorsExitWithTwoAndCreateNothing)
{
    for (const UsageCase& c : kUsageCases) {
        // A new TempFolder for each case, so a file left behind by one case cannot hide or cause a
        // failure in another.
        TempFolder folder;
        std::vector<std::string> args;
        // Swaps each "FILE" placeholder for the same path, t.dbf inside this case's folder. All
        // other arguments pass through unchanged.
        for (const std::string& a : c.args) args.push_back(a == "FILE" ? folder.file("t.dbf") : a);
        EXPECT_TRUE(failedWith(runTool(args), 2, c.message)) << c.message;
        // The folder was empty before the run, so it must still be empty afterwards.
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << c.message;
    }
}

// --help counts as success: it exits 0 and writes its usage text to standard output, not standard
// error.
TEST(DbfToolErrors, HelpGoesToStandardOutput)
{
    const ProcessResult help = runTool({"--help"});
    EXPECT_TRUE(succeeded(help));
    // The usage line for dump must appear word for word, options included.
    EXPECT_NE(help.out.find("tarnwell-dbf dump [--all] [--iran-system[=COLUMN,...]] FILE"), std::string::npos);
}

// One input for append that the tool must refuse as a whole, paired with a piece of the expected
// error line.
struct RefusedAppendCase {
    const char* input;    // the first line is valid: nothing may be written all the same
    const char* message;
};

// Checked against the table built below: NAME:C:10, AMOUNT:N:8:2, COUNT:N:3, OK:L and BORN:D, in
// code page 1252. For example, 1234567.5 with two decimals needs "1234567.50", which is 10
// characters, more than AMOUNT's 8. COUNT holds 3 characters, so 1000 does not fit.
const RefusedAppendCase kRefusedAppends[] = {
    {"{\"NAME\":\"ok\"}\n{\"FOO\":1}\n", "line 2: unknown field \"FOO\""},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"eleven char\"}\n", "holds 10"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":5}\n", "takes text"},
    {"{\"NAME\":\"ok\"}\n{\"AMOUNT\":\"5\"}\n", "takes a number"},
    {"{\"NAME\":\"ok\"}\n{\"AMOUNT\":1234567.5}\n", "does not fit"},
    {"{\"NAME\":\"ok\"}\n{\"COUNT\":1000}\n", "does not fit"},
    {"{\"NAME\":\"ok\"}\n{\"COUNT\":1.5}\n", "COUNT"},
    {"{\"NAME\":\"ok\"}\n{\"COUNT\":18446744073709551615}\n", "out of range"},
    {"{\"NAME\":\"ok\"}\n{\"OK\":\"yes\"}\n", "true or false"},
    {"{\"NAME\":\"ok\"}\n{\"BORN\":\"2023-02-29\"}\n", "BORN"},
    {"{\"NAME\":\"ok\"}\n{\"BORN\":\"20240229\"}\n", "YYYY-MM-DD"},
    {"{\"NAME\":\"ok\"}\n{\"BORN\":\"2024-02-29T10:00:00\"}\n", "YYYY-MM-DD"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"ok\"\n", "line 2: not JSON"},
    {"{\"NAME\":\"ok\"}\n[1,2]\n", "not a JSON object"},
    {"{\"NAME\":\"ok\"}\n{\"_deleted\":1}\n", "\"_deleted\" takes true or false"},
    // The table is in code page 1252: Persian text has no bytes there.
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"سلام\"}\n", "has no character in code page 1252"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"a\\u0000b\"}\n", "NUL"},
    // Each line whole as the JSON parser words it, whichever way the line was first read.
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"ok\"\n",
     "line 2: not JSON: [json.exception.parse_error.101] parse error at line 1, column 13: syntax error while "
     "parsing object - unexpected end of input; expected '}'; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":'ok'}\n",
     "line 2: not JSON: [json.exception.parse_error.101] parse error at line 1, column 9: syntax error while "
     "parsing value - invalid literal; last read: '\"NAME\":''; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"\\ud800\"}\n",
     "line 2: not JSON: [json.exception.parse_error.101] parse error at line 1, column 16: syntax error while "
     "parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: "
     "'\"\\ud800\"'; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"\\x\"}\n",
     "line 2: not JSON: [json.exception.parse_error.101] parse error at line 1, column 11: syntax error while "
     "parsing value - invalid string: forbidden character after backslash; last read: '\"\\x'; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"COUNT\":01}\n",
     "line 2: not JSON: [json.exception.parse_error.101] parse error at line 1, column 11: syntax error while "
     "parsing object - unexpected number literal; expected '}'; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"COUNT\":1e}\n",
     "line 2: not JSON: [json.exception.parse_error.101] parse error at line 1, column 12: syntax error while "
     "parsing value - invalid number; expected '+', '-', or digit after exponent; last read: '1e}'; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"ok\"} x\n",
     "line 2: not JSON: [json.exception.parse_error.101] parse error at line 1, column 15: syntax error while "
     "parsing value - invalid literal; last read: '\"ok\"} x'; expected end of input; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"a\x01\"}\n",
     "line 2: not JSON: [json.exception.parse_error.101] parse error at line 1, column 11: syntax error while "
     "parsing value - invalid string: control character U+0001 (SOH) must be escaped to \\u0001; last read: "
     "'\"a<U+0001>'; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":\"\xFF\"}\n",
     "line 2: not JSON: [json.exception.parse_error.101] parse error at line 1, column 10: syntax error while "
     "parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xFF'; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":[\"a\"]}\n", "line 2: field \"NAME\": takes text, not an array; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"NAME\":{\"a\":1}}\n", "line 2: field \"NAME\": takes text, not an object; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"COUNT\":1e400}\n",
     "line 2: [json.exception.out_of_range.406] number overflow parsing '1e400'; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"AMOUNT\":123456789012345678901234567890}\n",
     "line 2: field \"AMOUNT\": 1.2345678901234568e+29 does not fit a field of size 8 with 2 decimals; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"OK\":\"tr\\u0075e\"}\n", "line 2: field \"OK\": takes true or false, not \"true\"; nothing was appended"},
    // Named twice, the last value in the order of the keys' text counts; the first field in that
    // order that refuses is named, an unknown field only when every known one is taken.
    {"{\"NAME\":\"ok\"}\n{\"COUNT\":1,\"COUNT\":1000}\n",
     "line 2: Value 1000 does not fit in field \"COUNT\" of 3 characters.; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"count\":1000,\"COUNT\":5}\n",
     "line 2: Value 1000 does not fit in field \"COUNT\" of 3 characters.; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"ZZZ\":1,\"COUNT\":1000}\n",
     "line 2: Value 1000 does not fit in field \"COUNT\" of 3 characters.; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"ZZZ\":1,\"COUNT\":5}\n", "line 2: unknown field \"ZZZ\"; nothing was appended"},
    {"{\"NAME\":\"ok\"}\n{\"_deleted\":true,\"_deleted\":1}\n",
     "line 2: \"_deleted\" takes true or false; nothing was appended"},
};

// Each refused input is sent to the same table in turn, so the file must match its earlier
// snapshot byte for byte after every run, not just after the last one.
TEST(DbfToolErrors, RefusedAppendLeavesTheTableAsItWas)
{
    TempFolder folder;
    const std::string file = folder.file("t.dbf");
    // Level 5 with --lang 0x57 gives the table its code page. The usage table shows that a level-3
    // table refuses --lang.
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "5", "--lang", "0x57", "--fields",
                                   "NAME:C:10,AMOUNT:N:8:2,COUNT:N:3,OK:L,BORN:D"})));
    // One accepted record goes in first, so the table already holds a row that a bad append could
    // damage or drop.
    ASSERT_TRUE(succeeded(runTool({"append", file}, "{\"NAME\":\"first\"}\n")));
    const std::string before = readFile(file);
    for (const RefusedAppendCase& c : kRefusedAppends) {
        const ProcessResult result = runTool({"append", file}, c.input);
        EXPECT_TRUE(failedWith(result, 1, c.message)) << c.input;
        // Every refusal has to state that nothing was appended, whatever the reason given.
        EXPECT_NE(result.err.find("nothing was appended"), std::string::npos) << result.err;
        EXPECT_EQ(readFile(file), before) << c.input;
    }
}

// Values nested tens of thousands deep are refused by their kind, without following them down.
TEST(DbfToolErrors, DeeplyNestedValuesAreRefusedInOneLine)
{
    // Level 3 with no --lang, so these refusals depend only on the kind of value in each field.
    TempFolder folder;
    const std::string file = folder.file("t.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "NAME:C:10,AMOUNT:N:8,OK:L"})));
    const std::string before = readFile(file);
    // At 50000 levels, code that walked the nesting by recursion would risk running out of stack,
    // which this test would see as a crash.
    constexpr int kDepth = 50000;
    const std::string arrays = std::string(kDepth, '[') + std::string(kDepth, ']');
    std::string objects;
    // Builds {"a":{"a":...1}...} nested kDepth times, with the 1 innermost and all the braces
    // closed at the end.
    for (int i = 0; i < kDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kDepth, '}');
    struct Case {
        std::string line;
        const char* message;
    };
    const Case cases[] = {
        {"{\"NAME\":" + arrays + "}", "\"NAME\": takes text, not an array"},
        {"{\"AMOUNT\":" + objects + "}", "\"AMOUNT\": takes a whole number, not an object"},
        {"{\"OK\":" + arrays + "}", "\"OK\": takes true or false, not an array"},
        {arrays, "not a JSON object"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = runTool({"append", file}, c.line + "\n");
        // Only the first 200 characters of the error are printed, because the error may echo part
        // of a line that is 100000 characters long.
        EXPECT_TRUE(failedWith(result, 1, c.message)) << c.message << ": " << result.err.substr(0, 200);
        EXPECT_EQ(readFile(file), before) << c.message;
    }
}

// A table of 2147483647 records (a sparse file) takes no more: the count would overflow and the
// record land past every number a row can have. The table, memo file included, is left as it was.
TEST(DbfToolErrors, ATableOfTheLargestCountTakesNoRecord)
{
    TempFolder folder;
    const std::string file = folder.file("huge.dbf");
    // A memo field makes the tool create huge.dbt beside the table, so the test can check that the
    // memo file is left unchanged as well.
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "F:C:1,NOTE:M"})));
    std::string header = readFile(file);
    ASSERT_FALSE(header.empty());
    // The file of an empty table may end with the 0x1A end-of-file byte. Dropping it leaves the
    // header alone, so the record data can begin right after it.
    if (header.back() == '\x1A') header.pop_back();
    // Writes 0x7FFFFFFF into bytes 4 to 7, the little-endian record count, lowest byte first.
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>((0x7FFFFFFFu >> (8 * i)) & 0xFF);
    writeFile(file, header);
    // Bytes 10 and 11 hold the record size, low byte first. Here it is 1 (deletion flag) + 1 (F) +
    // the memo field's width.
    const std::uintmax_t recordSize = static_cast<unsigned char>(header[10]) + 256u * static_cast<unsigned char>(header[11]);
    // The length the table must have for 2147483647 records of that size. resize_file extends the
    // file without writing the data, so the file stays sparse.
    const std::uintmax_t length = header.size() + recordSize * 0x7FFFFFFF;
    std::filesystem::resize_file(file, length);
    const std::string memo = folder.file("huge.dbt");
    const std::string memoBefore = readFile(memo);
    const ProcessResult result = runTool({"append", file}, "{\"F\":\"x\",\"NOTE\":\"a memo\"}\n");
    // The refusal must name the count and come before any write, to the table or to its memo.
    EXPECT_TRUE(failedWith(result, 1, "The table holds 2147483647 records, the most a table can hold."));
    // The size is unchanged, and the header read back below must match byte for byte, count
    // included.
    EXPECT_EQ(std::filesystem::file_size(file), length);
    std::ifstream in(file, std::ios::binary);
    std::string start(header.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, header);
    EXPECT_EQ(readFile(memo), memoBefore) << "no memo written for a record that cannot be";
}

// The reproductions of headers whose sizes lie: every command refuses the table with the
// reason, and none of them writes a byte (append and pack used to write through such a header
// over the rows, or leave an empty table).
TEST(DbfToolErrors, HeadersThatLieAreRefusedByEveryCommand)
{
    TempFolder folder;
    const std::string good = folder.file("good.dbf");
    // 12 rows of NAME:C:10 and DAYS:N:3 make 14-byte records. The header is 32 + 2×32 + 1 = 97
    // bytes, so its 0x0D terminator sits at offset 96.
    ASSERT_TRUE(succeeded(runTool({"create", good, "--level", "3", "--fields", "NAME:C:10,DAYS:N:3"})));
    std::string rows;
    for (int i = 1; i <= 12; ++i) rows += "{\"NAME\":\"worker" + std::to_string(i) + "\",\"DAYS\":" + std::to_string(i) + "}\n";
    ASSERT_TRUE(succeeded(runTool({"append", good}, rows)));
    const std::string bytes = readFile(good);
    // Returns a copy of the good table with the bytes starting at "at" replaced by "with". Its
    // length stays the same.
    const auto patched = [&](std::size_t at, std::string_view with) {
        std::string damaged = bytes;
        damaged.replace(at, with.size(), with);
        return damaged;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Sizes are little-endian. "\x00\x10" is 4096, far beyond a file of about 265 bytes.
    // "\x40\x00" is 64, room for only the 32-byte header and one descriptor. A record size of
    // 65535 cannot match 12 records of 14 bytes.
    const Case cases[] = {
        {"header size 65535", patched(8, "\xFF\xFF"), "The header gives its size as 65535 bytes"},
        {"header size past the end", patched(8, std::string("\x00\x10", 2)), "The header gives its size as 4096 bytes"},
        {"record size 65535", patched(10, "\xFF\xFF"), "record size as 65535 bytes, but its 12 records are 14 bytes long"},
        {"header without its terminator", patched(96, " "), "do not end with the byte 0x0D"},
        {"header size cut to one descriptor", patched(8, std::string("\x40\x00", 2)), "within the header of 64 bytes"},
        {"a file of eight bytes", bytes.substr(0, 8), "Invalid DBF file."},
    };
    for (const Case& c : cases) {
        const std::string file = folder.file("DSKWOR00.DBF");
        // Every command gets the same damaged bytes rewritten before it runs, so no command sees
        // what an earlier one may have done.
        for (const char* command : {"info", "dump", "append", "pack"}) {
            writeFile(file, c.bytes);
            const ProcessResult result = runTool({command, file}, "{\"NAME\":\"new\",\"DAYS\":1}\n");
            EXPECT_TRUE(failedWith(result, 1, c.reason)) << c.what << ", " << command << ": " << result.err;
            // The reason and the words "Invalid DBF file." are both expected from the same
            // failure.
            EXPECT_TRUE(failedWith(result, 1, "Invalid DBF file.")) << c.what << ", " << command;
            EXPECT_EQ(readFile(file), c.bytes) << c.what << ", " << command;
        }
        std::filesystem::remove(file);
        // Once the damaged table is removed, only good.dbf may remain, so no command left a
        // temporary or backup file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << c.what << ": no copy left";
    }
}

// Covers a missing file, a file create must not overwrite, files that are not tables, and a folder
// that does not exist.
TEST(DbfToolErrors, FilesThatCannotBeUsedAreRefusedInOneLine)
{
    TempFolder folder;
    const std::string missing = folder.file("missing.dbf");
    const std::string existing = folder.file("existing.dbf");
    const std::string garbage = folder.file("garbage.dbf");
    const std::string empty = folder.file("empty.dbf");
    writeFile(existing, "not a table, but the user's");
    // 40 zero bytes followed by text: long enough to hold a header, but not a valid one.
    writeFile(garbage, std::string(40, '\0') + "garbage");
    writeFile(empty, "");
    for (const char* command : {"info", "dump", "append", "pack"})
        EXPECT_TRUE(failedWith(runTool({command, missing}), 1, "not found")) << command;
    EXPECT_TRUE(failedWith(runTool({"create", existing, "--level", "3", "--fields", "A:C:1"}), 1,
                           "already exists"));
    // The refused create must leave the other file's contents unchanged.
    EXPECT_EQ(readFile(existing), "not a table, but the user's");
    for (const std::string& file : {garbage, empty}) {
        EXPECT_TRUE(failedWith(runTool({"info", file}), 1, "Invalid DBF file.")) << file;
        EXPECT_TRUE(failedWith(runTool({"dump", file}), 1, "Invalid DBF file.")) << file;
    }
    // The parent folder "no/such" does not exist, so the file cannot be created.
    EXPECT_TRUE(failedWith(runTool({"create", folder.file("no/such/folder.dbf"), "--level", "3",
                                    "--fields", "A:C:1"}),
                           1, "cannot create"));
}

TEST(DbfToolErrors, DamagedHeadersNeverCrashTheTool)
{
    TempFolder folder;
    const std::string good = folder.file("good.dbf");
    // Three fields, so the descriptors sit at offsets 32, 64 and 96, and each one's size byte is
    // 16 bytes into it. A record takes 1 + 4 + 5 + 8 = 18 bytes.
    ASSERT_TRUE(succeeded(runTool({"create", good, "--level", "3", "--fields", "A:C:4,B:N:5:1,C:D"})));
    ASSERT_TRUE(succeeded(runTool({"append", good}, "{\"A\":\"x\",\"B\":1.5,\"C\":\"2024-01-01\"}\n")));
    const std::string bytes = readFile(good);
    // Header size, record size, field sizes and the terminator made impossible, and the file cut.
    struct Damage { std::size_t at; std::string with; };
    // The damages hit bytes 8–9 (header size), 10–11 (record size), the size bytes of the first
    // two fields, offset 96 and the first byte of the file.
    const Damage damages[] = {
        {8, "\xFF\xFF"}, {8, "\x05\x00"}, {10, "\xFF\xFF"}, {10, "\x01\x00"}, {32 + 16, "\xFF"},
        {64 + 16, "\x00"}, {96, "\x20"}, {0, "\x00"}, {0, "\x8B"}, {11, "\x00"},
    };
    int n = 0;
    for (const Damage& d : damages) {
        std::string damaged = bytes;
        damaged.replace(d.at, d.with.size(), d.with);
        const std::string file = folder.file("d" + std::to_string(++n) + ".dbf");
        writeFile(file, damaged);
        for (const char* command : {"info", "dump"}) {
            const ProcessResult result = runTool({command, file});
            // signal is 0 only if no signal ended the process, so a crash fails here even when
            // exitCode looks normal.
            EXPECT_EQ(result.signal, 0) << n;
            // A damaged table may still be read. If it is refused, the exit code must be 1; the
            // empty text asks for no particular wording.
            if (result.exitCode != 0) EXPECT_TRUE(failedWith(result, 1, "")) << n;
        }
    }
    // Cut lengths: empty, inside the 32-byte header, one byte short of it, part way into the
    // descriptors, and 5 bytes short of the full file.
    for (std::size_t length : {std::size_t{0}, std::size_t{10}, std::size_t{31}, std::size_t{60}, bytes.size() - 5}) {
        const std::string file = folder.file("cut" + std::to_string(length) + ".dbf");
        writeFile(file, bytes.substr(0, length));
        const ProcessResult result = runTool({"dump", file});
        EXPECT_EQ(result.signal, 0) << length;
        if (result.exitCode != 0) EXPECT_TRUE(failedWith(result, 1, "")) << length;
    }
}

TEST(DbfToolErrors, AClosedOutputIsAFailureNotASignal)
{
    TempFolder folder;
    const std::string file = folder.file("big.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "TEXT:C:100"})));
    std::string lines;
    // 3000 records of about 100 bytes each, so the dump is still writing when head has stopped
    // reading.
    for (int i = 0; i < 3000; ++i) lines += "{\"TEXT\":\"" + std::string(90, 'x') + "\"}\n";
    ASSERT_TRUE(succeeded(runTool({"append", file}, lines)));
    // head exits after one byte and closes the pipe. PIPESTATUS[0] makes the shell return dump's
    // exit status instead of head's. $0 and $1 are bound to the tool path and the table.
    const ProcessResult result = runProgram(
        {"bash", "-c", "\"$0\" dump \"$1\" | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}", toolPath(), file});
    // Writing to the closed pipe must end in exit code 1 with a message, not in death by a signal.
    EXPECT_TRUE(failedWith(result, 1, "cannot write to standard output"));
}

}  // namespace
}  // namespace dbftool_test

namespace dbftool_test {
namespace {

TEST(DbfToolErrors, TextBeyondAsciiIsRefusedForACodePageThatCannotBeConverted)
{
    // mazovia.dbf names code page 620 (Mazovia), which has no converter here.
    TempFolder folder;
    const std::string file = folder.file("mazovia.dbf");
    // Needs TARNWELL_FIXTURES set to the fixture root. The fixture is copied, so the test never
    // changes the original.
    std::filesystem::copy_file(std::filesystem::path(std::getenv("TARNWELL_FIXTURES")) / "dbf-corpus/infused_dbf/mazovia.dbf", file);
    const std::string before = readFile(file);
    // A non-ASCII value cannot be encoded in this code page, so the append is refused and the
    // table stays as it was.
    EXPECT_TRUE(failedWith(runTool({"append", file}, "{\"A2\":\"Łódź\"}\n"), 1, "code page 620 cannot be converted"));
    EXPECT_EQ(readFile(file), before);
    // Plain ASCII is accepted in the same table, which shows the refusal came from the text and
    // not from the file.
    ASSERT_TRUE(succeeded(runTool({"append", file}, "{\"A2\":\"Lodz\"}\n")));
    EXPECT_EQ(jsonLines(runTool({"dump", file}).out).back()["A2"], "Lodz");
}

TEST(DbfToolErrors, AFullDiskStopsTheAppendAndLosesNothing)
{
    TempFolder folder;
    const std::string file = folder.file("full.dbf");
    ASSERT_TRUE(succeeded(runTool({"create", file, "--level", "3", "--fields", "TEXT:C:99"})));
    ASSERT_TRUE(succeeded(runTool({"append", file}, "{\"TEXT\":\"kept\"}\n")));
    std::string lines;
    for (int i = 1; i <= 200; ++i) lines += "{\"TEXT\":\"line " + std::to_string(i) + "\"}\n";
    // Files may grow to 8 KB: the append runs out of room after about seventy records.
    Process limited({"bash", "-c", "ulimit -f 8; trap '' XFSZ; exec \"$0\" append \"$1\"", toolPath(), file});
    limited.write(lines);
    const ProcessResult result = limited.wait();
    ASSERT_TRUE(failedWith(result, 1, "Error while writing occurred. (Disk full?)"));
    const std::size_t of = result.err.find(" of 200 records appended");
    ASSERT_NE(of, std::string::npos) << result.err;
    // The count is the number between the last "(" before " of 200 records appended" and that
    // phrase, such as 71 in "(71 of 200 records appended".
    const std::size_t from = result.err.rfind('(', of) + 1;
    const int appended = std::stoi(result.err.substr(from, of - from));
    EXPECT_GT(appended, 0);
    EXPECT_LT(appended, 200);

    // The records that went in are whole, counted in the header, and the first is untouched.
    const std::vector<nlohmann::json> records = jsonLines(runTool({"dump", file}).out);
    // The first record plus exactly the appended ones: no half-written record may show up in the
    // dump.
    ASSERT_EQ(records.size(), static_cast<std::size_t>(appended) + 1);
    EXPECT_EQ(records.front()["TEXT"], "kept");
    // The records went in in order, so the last one kept is "line N", where N is the reported
    // count.
    EXPECT_EQ(records.back()["TEXT"], "line " + std::to_string(appended));
    const std::string bytes = readFile(file);
    // The record count in bytes 4 and 5 (low byte first) must agree with the dump. Two bytes are
    // enough because the count stays under 201.
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]) + 256 * static_cast<unsigned char>(bytes[5]), appended + 1);
}

}  // namespace
}  // namespace dbftool_test
