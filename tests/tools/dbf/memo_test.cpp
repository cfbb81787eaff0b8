// tarnwell-dbf with memo fields: create makes the memo file, append writes memo text and
// binary memos, dump shows them, pack keeps them, and python3-dbfread reads what we wrote;
// memo tables of other programs dump with their texts.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dbftool_test {
namespace {

using nlohmann::json;

// For each of three levels, creates a table with a character, a memo and a binary memo field,
// appends three lines and checks the dump before and after pack; the expected dump adds _recno to
// each line and shows a memo the line left out as null.
TEST(DbfToolMemo, AppendedMemosDumpPackAndReadInDbfread)
{
    // A memo of 1200 bytes, much longer than the short first memo, goes in the second record.
    const std::string longText(1200, 'x');
    const std::string appended = R"({"K":"a","NOTE":"first memo\r\nline two"}
{"K":"b","NOTE":")" + longText + R"(","PIC":"00ff01"}
{"K":"c"}
)";
    const std::string expected = R"({"_recno":1,"K":"a","NOTE":"first memo\r\nline two","PIC":null}
{"_recno":2,"K":"b","NOTE":")" + longText + R"(","PIC":"00ff01"}
{"_recno":3,"K":"c","NOTE":null,"PIC":null}
)";
    // Each level is paired with the memo file that create must put beside the table: .dbt for
    // levels 3 and 4, .fpt for level 25.
    const std::pair<const char*, const char*> levels[] = {{"3", "t3.dbt"}, {"4", "t4.dbt"}, {"25", "t25.fpt"}};
    for (const auto& [level, memoFile] : levels) {
        SCOPED_TRACE(level);
        TempFolder folder;
        const std::string file = folder.file(std::string("t") + level + ".dbf");
        ASSERT_TRUE(succeeded(runTool({"create", file, "--level", level, "--fields", "K:C:4,NOTE:M,PIC:G"})));
        EXPECT_TRUE(std::filesystem::exists(folder.file(memoFile)));
        // PIC is given as the hex text "00ff01", and the dump shows the same hex text for those
        // bytes.
        ASSERT_TRUE(succeeded(runTool({"append", file}, appended)));
        ProcessResult dump = runTool({"dump", file});
        ASSERT_TRUE(succeeded(dump));
        EXPECT_EQ(jsonLines(dump.out), jsonLines(expected));

        ASSERT_TRUE(succeeded(runTool({"pack", file})));
        dump = runTool({"dump", file});
        EXPECT_EQ(jsonLines(dump.out), jsonLines(expected)) << "after pack";

        if (std::string(level) == "4") continue;  // dbfread reads 8 bytes past a level-4 text
        // The script reads with latin1, so each byte becomes one character, and it turns the
        // binary memo into hex so that it matches the dump's form; a memo that is absent reads as
        // None, which prints as null.
        const ProcessResult read = runPython(R"(
import dbfread, json, sys
for r in dbfread.DBF(sys.argv[1], encoding='latin1'):
    pic = r['PIC']
    print(json.dumps({'K': r['K'], 'NOTE': r['NOTE'], 'PIC': None if pic is None else bytes(pic).hex()}))
)",
                                             {file});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(jsonLines(read.out), jsonLines(R"({"K":"a","NOTE":"first memo\r\nline two","PIC":null}
{"K":"b","NOTE":")" + longText + R"(","PIC":"00ff01"}
{"K":"c","NOTE":null,"PIC":null}
)"));
    }
}

// Copies a table and its memo file, both written by another program, into an empty folder; dump
// --all also lists the deleted record, so three memos come back in record order.
TEST(DbfToolMemo, MemoTablesOfOtherProgramsDumpWithTheirTexts)
{
    // The test fails when the fixtures variable is unset; it does not skip.
    const char* fixtures = std::getenv("TARNWELL_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    TempFolder folder;
    for (const char* name : {"memotest.dbf", "memotest.FPT"})
        std::filesystem::copy_file(std::string(fixtures) + "/dbf-corpus/dbfread/" + name, folder.file(name));
    const ProcessResult dump = runTool({"dump", "--all", folder.file("memotest.dbf")});
    ASSERT_TRUE(succeeded(dump));
    std::vector<std::string> memos;
    // get<std::string> throws if a MEMO value is null or is not text.
    for (const json& line : jsonLines(dump.out)) memos.push_back(line["MEMO"].get<std::string>());
    EXPECT_EQ(memos, (std::vector<std::string>{"Alice memo", "Bob memo", "Deleted Guy memo"}));
}

}  // namespace
}  // namespace dbftool_test
