// Language drivers, the engine's globals under different platforms, and code-page conversion.
#include "dbf/code_page_conversion.h"
#include "dbf/dbf_globals.h"
#include "dbf/language_table.h"

#include <gtest/gtest.h>

namespace dbf {
namespace {

// Installs a platform description for one test and puts the program's back afterwards.
class PlatformTest : public ::testing::Test {
protected:
    // Builds a PlatformDescription from the given code pages and locale and installs it as the
    // engine's globals. The computer name is longer than 16 characters, so the user-name check in
    // DefaultLanguageFollowsAnsiCodePageAndLocale has something to truncate.
    void install(unsigned ansi, unsigned oem, std::uint32_t locale)
    {
        PlatformDescription platform;
        platform.ansiCodePage = ansi;
        platform.oemCodePage = oem;
        platform.userLocale = locale;
        platform.computerName = "a-rather-long-computer-name";
        DbfGlobals::install(platform);
    }
    // DbfGlobals is shared by the whole process, so each test gets the program's own platform back
    // and a platform installed by one test cannot leak into the next.
    void TearDown() override { DbfGlobals::install(PlatformDescription::program()); }
};

TEST(LanguageTable, LanguageByteGivesItsCodePage)
{
    // Each pair is a language byte and the code page the table should give for it; 0x00 and 0x05
    // are both expected to give 0.
    const std::pair<int, int> cases[] = {
        {0x57, 1252}, {0x7E, 1256}, {0x01, 437}, {0x00, 0}, {0x05, 0}, {0xC9, 1251}, {0x69, 620},
    };
    for (const auto& [id, codePage] : cases) EXPECT_EQ(codePageOfLanguageId(id), codePage) << id;
}

TEST(LanguageTable, FoxProIdsAreTheEdgesOfTheRange)
{
    // All 256 byte values are checked: only 1 to 4 and 94 upward count as FoxPro ids, so 0 and 5
    // through 93 must report false.
    for (int id = 0; id < 256; ++id)
        EXPECT_EQ(isFoxProLanguageId(id), (id >= 1 && id <= 4) || id >= 94) << id;
}

TEST(LanguageTable, Level7NamesAreBuiltAndReadBack)
{
    // The last argument selects the FoxPro form of the name: the same code page 437 and locale
    // 0x0407 give "DB437DE0" without it and "FOXDE437" with it.
    EXPECT_EQ(buildLanguageDriverName(437, 0x0407, false), "DB437DE0");
    EXPECT_EQ(buildLanguageDriverName(437, 0x0407, true), "FOXDE437");
    EXPECT_EQ(buildLanguageDriverName(1252, 0x0409, false), "DBWINUS0");
    EXPECT_EQ(buildLanguageDriverName(868, 0x0402, false), "BGDB868");
    EXPECT_EQ(buildLanguageDriverName(1256, 0x0429, false), "") << "no entry for the Persian locale";
    EXPECT_EQ(buildLanguageDriverName(0, 0x0409, false), "") << "no code page, no name";
    // Built names read back to ids, and an empty name gives 0.
    EXPECT_EQ(languageIdFromName("DBWINUS0"), 0x57);
    EXPECT_EQ(languageIdFromName("DB437DE0"), 0x0F);
    EXPECT_EQ(languageIdFromName("FOXDE437"), 0x5E);
    EXPECT_EQ(languageIdFromName(""), 0);
}

TEST(LanguageTable, Level7NamesGiveCodePages)
{
    // Names the table cannot place, such as "XYZ" and "DBabc", are expected to give code page 0
    // rather than fail.
    const std::pair<const char*, int> cases[] = {
        {"DBWINUS0", 1252}, {"DB437DE0", 437},  {"DBHEBREW", 1255}, {"FOXDE437", 437},
        {"FOXUSWIN", 1252}, {"DB125201", 1252}, {"XYZ", 0},         {"DBabc", 0},
    };
    for (const auto& [name, codePage] : cases) EXPECT_EQ(codePageFromLanguageDriverName(name), codePage) << name;
}

TEST(LanguageTable, LocaleSearchPrefersDBaseIdsAndFallsBackToAnyCodePage)
{
    // The FoxPro flag changes the answer for the same code page and locale: 0x0F against 0x5E, the
    // same ids that languageIdFromName gives for the names built from these arguments above.
    EXPECT_EQ(languageIdForLocale(437, 0x0407, false), 0x0F);
    EXPECT_EQ(languageIdForLocale(437, 0x0407, true), 0x5E);
    EXPECT_EQ(languageIdForLocale(1252, 0x0409, false), 0x37);  // second search, last dBase id
    EXPECT_EQ(languageIdForLocale(1256, 0x0401, false), 0x7E);
    // Neither search finds code page 1256 with locale 0x0429, so 0 comes back;
    // buildLanguageDriverName gives an empty name for the same pair.
    EXPECT_EQ(languageIdForLocale(1256, 0x0429, false), 0);
    // Locales are compared in 16 bits: the entry of 0x7A (locale 0x21004) is never found.
    EXPECT_EQ(findLanguageIdByLocale(936, 0x1004, true), 0);
    EXPECT_EQ(languageIdForLocale(0, 0x0000, false), 0x57) << "ids without an entry match nothing";
}

TEST_F(PlatformTest, ProgramPlatformLeavesListFilesWithoutCodePage)
{
    // The fixture restores the program platform only after the test, so it is installed here as
    // well. With it, ANSI 1256 and OEM 720 count as installed while code page 0 does not, and both
    // create defaults stay 0.
    DbfGlobals::install(PlatformDescription::program());
    const DbfGlobals& g = DbfGlobals::instance();
    EXPECT_EQ(g.ansiCodePage(), 1256u);
    EXPECT_EQ(g.oemCodePage(), 720u);
    EXPECT_EQ(g.defaultCreateLangId(), 0);
    EXPECT_EQ(g.defaultCreateCodePage(), 0);
    EXPECT_EQ(g.defaultOpenCodePage(), 1256);
    EXPECT_TRUE(g.currencyAsBCD());
    EXPECT_FALSE(g.codePageInstalled(0));
    EXPECT_TRUE(g.codePageInstalled(1256));
    EXPECT_TRUE(g.codePageInstalled(720));
}

TEST_F(PlatformTest, DefaultLanguageFollowsAnsiCodePageAndLocale)
{
    // With ANSI 1252 and locale 0x0409 the default id is 0x37, but the create code page comes out
    // as 850, not the ANSI code page.
    install(1256, 720, 0x0401);
    EXPECT_EQ(DbfGlobals::instance().defaultCreateLangId(), 0x7E);
    EXPECT_EQ(DbfGlobals::instance().defaultCreateCodePage(), 1256);
    install(1252, 437, 0x0409);
    EXPECT_EQ(DbfGlobals::instance().defaultCreateLangId(), 0x37);
    EXPECT_EQ(DbfGlobals::instance().defaultCreateCodePage(), 850);
    EXPECT_EQ(DbfGlobals::instance().userName(), "a-rather-long-co") << "at most 16 characters";
    // Changing the create code page also moves the default language id: 437 under locale 0x0409
    // gives 0x1B.
    DbfGlobals::instance().setDefaultCreateCodePage(437);
    EXPECT_EQ(DbfGlobals::instance().defaultCreateLangId(), 0x1B);
}

TEST_F(PlatformTest, CodePageZeroOnAPersianSystemPassesEveryByteUnchanged)
{
    // Under the program platform, code page 0 on either side, or the same code page on both sides,
    // must leave every byte from 1 to 255 unchanged.
    DbfGlobals::install(PlatformDescription::program());
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(convertCodePage(0, 1256, all), all);
    EXPECT_EQ(convertCodePage(1256, 0, all), all);
    EXPECT_EQ(convertCodePage(1256, 1256, all), all);
}

TEST_F(PlatformTest, ConversionBetweenInstalledCodePages)
{
    // A character missing from the target code page turns into '?', and a target of 0 resolves to
    // the installed ANSI code page, 1252 here.
    install(1252, 437, 0x0409);
    // e-acute: 0xE9 in 1252, 0x82 in 437 and 850.
    EXPECT_EQ(convertCodePage(437, 1252, "caf\x82"), "caf\xE9");   // OEM to ANSI
    EXPECT_EQ(convertCodePage(1252, 437, "caf\xE9"), "caf\x82");   // ANSI to OEM
    EXPECT_EQ(convertCodePage(850, 0, "\x82"), "\xE9");            // 0 stands for ANSI
    EXPECT_EQ(convertCodePage(1252, 1256, "\xE9\xC6"), "\xE9?");   // AE ligature is not in 1256
    EXPECT_EQ(convertCodePage(866, 1251, "\x8F\xE0\xA8"), "\xCF\xF0\xE8");  // Cyrillic
    const std::string longText(5000, '\x82');
    EXPECT_EQ(convertCodePage(850, 1252, longText), std::string(5000, '\xE9')) << "the whole text";
}

TEST(NameConversion, NamesTravelThroughTheAnsiCodePage)
{
    // Names are converted into the installed ANSI code page and back to UTF-8. Non-ASCII text
    // survives the round trip only when the ANSI code page holds its characters.
    DbfGlobals::install(PlatformDescription::program());
    EXPECT_EQ(utf8ToAnsi("NAME"), "NAME");
    EXPECT_EQ(ansiToUtf8(utf8ToAnsi("نام")), "نام");
}

}  // namespace
}  // namespace dbf
