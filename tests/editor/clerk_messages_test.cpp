// The clerk's words for the messages the engine and the dataset raise: each message a clerk can
// meet in the window, raised for real where that is cheap, and the text the window shows for it.
#include "editor/clerk_messages.h"

#include "dataset/dbf_table.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace editor {
namespace {

// The isolates, spelled out so that a case reads as the box shows it.
const std::string L = "\u2066";  // left to right
const std::string F = "\u2068";  // by its first letter
const std::string P = "\u2069";  // end of an isolate

TEST(ClerkMessages, DatasetAndEngineMessagesInTheClerksWords) {
    struct Case {
        std::string raised;
        std::string shown;
    };
    const Case cases[] = {
        // A required value, by the field's label, whichever table object raised it.
        {"Field 'شماره بيمه' must have a value", "«" + F + "شماره بيمه" + P + "» خالي است؛ مقدار آن را وارد كنيد"},
        {"DSKWOR1: Field 'نام' must have a value", "«" + F + "نام" + P + "» خالي است؛ مقدار آن را وارد كنيد"},
        {"Record locked.", "اين رديف را برنامه ديگري در دست ويرايش دارد؛ پس از پايان كار آن برنامه دوباره امتحان كنيد"},
        // A value too wide for its column, the field by its label, the number kept in order.
        {"Value 1234567890123 does not fit in field \"DSW_MAZ\" of 12 characters.",
         F + "1234567890123" + P + " در «" + F + "مزاياي ماهانه مشمول" + P + "» جا نمي شود؛ اين ستون " + F + "12" + P +
             " رقم دارد"},
        {"Value -10 does not fit in field \"DSW_DD\" of 2 characters.",
         F + "-10" + P + " در «" + F + "كاركرد" + P + "» جا نمي شود؛ اين ستون " + F + "2" + P + " رقم دارد"},
        // A column the list does not declare keeps its name.
        {"Value 5 does not fit in field \"EXTRA\" of 1 characters.",
         F + "5" + P + " در «" + F + "EXTRA" + P + "» جا نمي شود؛ اين ستون " + F + "1" + P + " رقم دارد"},
        {"40000 is not a valid value for field 'كاركرد'. The allowed range is -32768 to 32767",
         F + "40000" + P + " براي «" + F + "كاركرد" + P + "» مقدار درستي نيست؛ مقدار بايد از " + F + "-32768" + P + " تا " +
             F + "32767" + P + " باشد"},
        {"'abc' is not a valid value for field 'كاركرد'", "«" + F + "abc" + P + "» براي «" + F + "كاركرد" + P + "» مقدار درستي نيست"},
        // A table another program holds, by its bare file name, left to right.
        {"Cannot open file \"/tmp/ليست مهر/DSKWOR00.DBF\": another process has the file open.",
         "فايل " + L + "DSKWOR00.DBF" + P + " را برنامه ديگري باز كرده است؛ آن برنامه را ببنديد و دوباره امتحان كنيد"},
        {"DSKWOR1: Exclusive access is required for this operation.",
         "تا برنامه ديگري فايل ريز كاركرد را باز دارد اين كار انجام نمي شود؛ آن برنامه را ببنديد و دوباره امتحان كنيد"},
        {"Cannot open file \"/a/DSKKAR00.DBF\": Permission denied.",
         "فايل " + L + "DSKKAR00.DBF" + P + " باز نشد (" + L + "Permission denied" + P + ")"},
        // A file that is not a list, named by what it is to the clerk.
        {"DSKWOR1: Field 'كد ملي' not found", "فايل ريز كاركرد ليست تامين اجتماعي نيست: ستون «" + F + "كد ملي" + P + "» را ندارد"},
        {"DSKKAR0: Type mismatch for field 'جمع روزها', expecting: Integer actual: String",
         "فايل ليست ماهانه ليست تامين اجتماعي نيست: ستون «" + F + "جمع روزها" + P + "» از نوع ديگري است"},
        {"tmpDBF: Invalid DBF file.", "فايل ريز كاركرد خراب است يا اصلا جدول نيست و باز نمي شود"},
        {"Invalid DBF file. The header is longer than the file.", "اين فايل خراب است يا اصلا جدول نيست و باز نمي شود"},
        {"Error while writing occurred. (Disk full?)", "نوشتن در فايل انجام نشد؛ شايد ديسك پر است"},
        // Messages already in Persian keep their words; a file name on a line of its own is isolated.
        {"شماره ملي اشتباه است", "شماره ملي اشتباه است"},
        {"فايل ليست ماهانه وجود ندارد.\r\nDSKKAR00.DBF", "فايل ليست ماهانه وجود ندارد.\r\n" + L + "DSKKAR00.DBF" + P},
        // Anything else is said to have failed, the system's words below, whole.
        {"Unexpected failure", "كار انجام نشد:\n" + L + "Unexpected failure" + P},
        {"PEER: Dataset not in edit or insert mode", "كار انجام نشد:\n" + L + "PEER: Dataset not in edit or insert mode" + P},
    };
    for (const Case& c : cases) EXPECT_EQ(clerkMessage(c.raised), c.shown) << c.raised;
}

// The file a clerk picks may be anything: what the dataset really raises for a file that is no
// table at all is said in Persian.
TEST(ClerkMessages, WhatTheDatasetRaisesForAFileThatIsNoListIsWorded) {
    const test_support::TempFolder dir("clerk-messages");
    const std::string path = dir.file("DSKWOR00.DBF");
    std::ofstream(path) << "not a table at all, only words";
    dataset::DbfTable table("DSKWOR1");
    table.setTableName(path);
    try {
        table.open();
        FAIL() << "a text file opened as a table";
    } catch (const std::exception& e) {
        const std::string shown = clerkMessage(e.what());
        EXPECT_NE(shown.find("خراب است يا اصلا جدول نيست"), std::string::npos) << e.what() << " -> " << shown;
        EXPECT_EQ(shown.find("Invalid"), std::string::npos) << shown;
    }
}

}  // namespace
}  // namespace editor
