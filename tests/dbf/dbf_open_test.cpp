// Table header and field descriptors: levels, code pages, descriptor reading, repairs on open,
// damaged files, creation at every level, and the memo and production-index links.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/dbf_globals.h"
#include "dbf/index_file.h"
#include "table_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

namespace dbf {
namespace {

using namespace test;

// Together these make a 16-byte record: one deletion byte, five for ID and ten for NAME. Several
// size checks below rely on that 16.
const RawField kId{"ID", 'N', 5};
const RawField kName{"NAME", 'C', 10};

// Builds one record image: the flag byte, the id right-aligned in five characters, the name
// left-aligned and space-padded to ten. For example record("12", "abc") gives a space, three
// spaces and 12, then abc and seven spaces. It expects an id of at most five and a name of at most
// ten characters.
std::string record(const std::string& id, const std::string& name, char flag = ' ')
{
    std::string r(1, flag);
    r += std::string(5 - id.size(), ' ') + id;
    r += name + std::string(10 - name.size(), ' ');
    return r;
}

// The three date bytes a write stamps into the header: tm_year already counts from 1900 and is
// kept in one byte, tm_mon counts from 0 and so gets +1, then the day of the month.
std::string todayBytes()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return std::string{static_cast<char>(local.tm_year % 256), static_cast<char>(local.tm_mon + 1),
                       static_cast<char>(local.tm_mday)};
}

// The level comes from the version byte and, for 0x03 and 0x8B, from whether a language byte is
// set: with one they read as level 5. A version byte that names no level must be refused with the
// exact message.
TEST(DbfOpen, VersionAndLanguageByteDecideTheLevel)
{
    struct Case {
        std::uint8_t version;
        std::uint8_t languageId;
        XBaseVersion level;  // xUnknown: refused
    };
    const Case cases[] = {
        {0x03, 0x00, xBaseIII}, {0x03, 0x57, xBaseV}, {0x8B, 0x00, xBaseIII}, {0x8B, 0x57, xBaseV},
        {0x83, 0x00, xBaseIII}, {0xF5, 0x00, xFoxPro}, {0x30, 0x03, xFoxPro}, {0x31, 0x03, xFoxPro},
        {0x02, 0x00, xFoxPro},  {0x00, 0x00, xUnknown}, {0x01, 0x00, xUnknown}, {0x07, 0x00, xUnknown},
    };
    TempDir dir;
    for (const Case& c : cases) {
        RawTable raw;
        raw.version = c.version;
        raw.languageId = c.languageId;
        raw.fields = {kId, kName};
        raw.records = {record("1", "one")};
        const std::string name = dir.file("v.dbf");
        writeFile(name, tableBytes(raw));
        if (c.level == xUnknown) {
            // The message is 61 characters with its two hex digits, so 64 bytes hold it with the
            // terminator and snprintf never cuts it.
            char expected[64];
            std::snprintf(expected, sizeof expected, "Invalid DBF file. The version byte 0x%02X names no table level.",
                          c.version);
            EXPECT_EQ(openFailure(name), expected) << int(c.version);
            continue;
        }
        auto table = openTable(name, pfReadOnly);
        EXPECT_EQ(table->dbfVersion(), c.level) << int(c.version);
        // Both the byte read from the file and the language id in use equal the stored byte.
        EXPECT_EQ(table->fileLangId(), c.languageId);
        EXPECT_EQ(table->languageId(), c.languageId);
        EXPECT_EQ(table->recordCount(), 1);
    }
}

// With no language byte the file names no code page and the table falls back to the default open
// code page; a language byte of 0x57 gives page 1252 for both.
TEST(DbfOpen, ListFileHasNoCodePageAndUsesTheDefault)
{
    TempDir dir;
    RawTable raw;
    raw.fields = {kId, kName};
    const std::string name = dir.file("DSKWOR00.DBF");
    writeFile(name, tableBytes(raw));
    auto table = openTable(name, pfReadWriteOpen);
    EXPECT_EQ(table->dbfVersion(), xBaseIII);
    EXPECT_EQ(table->fileLangId(), 0);
    EXPECT_EQ(table->fileCodePage(), 0);
    EXPECT_EQ(table->useCodePage(), 1256) << "the default open code page is the ANSI page";
    raw.languageId = 0x57;
    writeFile(dir.file("w.dbf"), tableBytes(raw));
    auto western = openTable(dir.file("w.dbf"), pfReadOnly);
    EXPECT_EQ(western->fileCodePage(), 1252);
    EXPECT_EQ(western->useCodePage(), 1252);
}

// A count below the stored rows is taken from the file length instead. A read-only open must leave
// the file byte for byte, while a writable one rewrites the count and stamps the current date in
// the header.
TEST(DbfOpen, HeaderCountIsRepairedFromTheFileLengthInWritableModes)
{
    TempDir dir;
    RawTable raw;
    raw.fields = {kId, kName};
    for (int i = 1; i <= 5; ++i) raw.records.push_back(record(std::to_string(i), "r"));
    raw.headerCount = 3;
    const std::string bytes = tableBytes(raw);
    const std::string readOnly = dir.file("ro.dbf");
    const std::string writable = dir.file("rw.dbf");
    writeFile(readOnly, bytes);
    writeFile(writable, bytes);

    openTable(readOnly, pfReadOnly)->close();
    EXPECT_EQ(readFile(readOnly), bytes) << "a read-only open writes nothing";

    auto table = openTable(writable, pfReadWriteOpen);
    EXPECT_EQ(table->recordCount(), 5);
    const std::string repaired = readFile(writable);
    // Bytes 4 to 7 hold the record count, little-endian; bytes 1 to 3 hold the last-update date.
    EXPECT_EQ(le32(repaired, 4), 5u);
    EXPECT_EQ(repaired.substr(1, 3), todayBytes());
    // From byte 32 on, where the descriptors and records lie, nothing may change.
    EXPECT_EQ(repaired.substr(32), bytes.substr(32)) << "only the header changed";
}

// An append killed between writing the count and its record leaves the count above the rows (and
// perhaps part of the record). A read-only open reads the rows there are and writes nothing; the
// next writable open, in either sharing mode, puts the count right, and the next append takes the
// number after the last whole row.
TEST(DbfOpen, TheCountAKilledAppendLeftIsPutRightByTheNextWritableOpen)
{
    struct Case {
        const char* what;
        int headerCount;
        std::string tail;  // what follows the five records
    };
    // The tails: an end-of-file mark, nothing at all, two bytes of a sixth record, and a mark
    // after a count far beyond the rows.
    const Case cases[] = {
        {"count one above", 6, "\x1A"},
        {"count one above, no end mark", 6, ""},
        {"count one above and part of the record", 6, " 6"},
        {"count far above", 1000, "\x1A"},
    };
    for (const Case& c : cases) {
        // Both writable sharing modes must repair the count; each pass starts from the untouched
        // bytes and the read-only check comes first.
        for (const PagedFileMode mode : {pfReadWriteOpen, pfExclusiveOpen}) {
            TempDir dir;
            RawTable raw;
            raw.fields = {kId, kName};
            for (int i = 1; i <= 5; ++i) raw.records.push_back(record(std::to_string(i), "r"));
            raw.headerCount = c.headerCount;
            raw.endOfFile = false;
            const std::string bytes = tableBytes(raw) + c.tail;
            const std::string name = dir.file("t.dbf");
            writeFile(name, bytes);

            auto reader = openTable(name, pfReadOnly);
            EXPECT_EQ(reader->recordCount(), 5) << c.what;
            reader->close();
            EXPECT_EQ(readFile(name), bytes) << c.what << ": a read-only open writes nothing";

            auto table = openTable(name, mode);
            EXPECT_EQ(table->recordCount(), 5) << c.what;
            // Only the shared mode is checked for an immediate write; in exclusive mode the count
            // is checked after close.
            if (mode == pfReadWriteOpen) EXPECT_EQ(le32(readFile(name), 4), 5u) << c.what << ": written at once";
            // The append takes number 6, the one after the last whole row, so the two bytes of a
            // partial record are overwritten rather than kept.
            EXPECT_EQ(appendValues(*table, {std::int64_t{6}, std::string("new")}), 6) << c.what;
            table->close();
            const std::string after = readFile(name);
            EXPECT_EQ(le32(after, 4), 6u) << c.what << " " << mode;
            const std::size_t headerSize = le16(after, 8);
            // Header, six 16-byte records and one end mark, with nothing left of the old tail: for
            // a 97-byte header that is 97 + 96 + 1 = 194 bytes.
            EXPECT_EQ(after.size(), headerSize + 6 * 16 + 1) << c.what << " " << mode;
            // Reopened read-only, the sixth record's NAME reads back as the appended text.
            EXPECT_EQ(recordValues(*openTable(name, pfReadOnly), 6)[1], FieldValue(std::string("new"))) << c.what;
        }
    }
}

// Version 0x83 claims a memo, but with no memo field the table reads as 0x03 in memory. Only a
// writable open writes the corrected byte back. A 0x03 table with a memo field is written back as
// 0x83.
TEST(DbfOpen, MemoBitFollowsTheBlobFields)
{
    TempDir dir;
    RawTable raw;
    raw.version = 0x83;
    raw.fields = {kId, kName};
    const std::string bytes = tableBytes(raw);
    writeFile(dir.file("ro.dbf"), bytes);
    writeFile(dir.file("rw.dbf"), bytes);
    auto readOnly = openTable(dir.file("ro.dbf"), pfReadOnly);
    EXPECT_EQ(static_cast<unsigned char>(readOnly->header()[0]), 0x03) << "in memory";
    readOnly->close();
    EXPECT_EQ(readFile(dir.file("ro.dbf")), bytes);
    openTable(dir.file("rw.dbf"), pfReadWriteOpen)->close();
    EXPECT_EQ(static_cast<unsigned char>(readFile(dir.file("rw.dbf"))[0]), 0x03);

    raw.version = 0x03;
    raw.fields = {kId, {"NOTES", 'M', 10}};
    writeFile(dir.file("memo.dbf"), tableBytes(raw));
    auto withMemo = openTable(dir.file("memo.dbf"), pfReadWriteOpen);
    // A memo field gets a memo file object even when no memo file exists on disk.
    ASSERT_NE(withMemo->memoFile(), nullptr);
    EXPECT_TRUE(withMemo->memoFile()->isNull()) << "no memo file beside it";
    withMemo->close();
    EXPECT_EQ(static_cast<unsigned char>(readFile(dir.file("memo.dbf"))[0]), 0x83);
}

// Names and the type letter are folded to upper case on reading, and lookups by name ignore case;
// an unknown name gives null.
TEST(DbfOpen, DescriptorsStopAtTheTerminatorAndFoldNameCase)
{
    TempDir dir;
    RawTable raw;
    raw.fields = {{"dsw_id", 'N', 5}, {"dsw_name", 'c', 10}};
    raw.extraHeaderBytes = 64;  // room for two more descriptors, never read
    raw.records = {record("12", "abc")};
    std::string bytes = tableBytes(raw);
    // Bytes 97 to 160, right after the terminator at 96, are filled with 'Z': a reader that went
    // past the terminator would find junk descriptors and the count would not be 2.
    for (int i = 32 + 2 * 32 + 1; i < 32 + 4 * 32 + 1; ++i) bytes[static_cast<std::size_t>(i)] = 'Z';
    writeFile(dir.file("t.dbf"), bytes);
    auto table = openTable(dir.file("t.dbf"), pfReadOnly);
    ASSERT_EQ(table->fieldDefs().count(), 2);
    EXPECT_EQ(table->fieldDefs()[0].fieldName(), "DSW_ID");
    EXPECT_EQ(table->fieldDefs()[1].nativeFieldType(), 'C');
    EXPECT_EQ(table->getFieldInfo("dsw_id"), &table->fieldDefs()[0]);
    EXPECT_EQ(table->getFieldInfo("DSW_NAME"), &table->fieldDefs()[1]);
    EXPECT_EQ(table->getFieldInfo("missing"), nullptr);
    EXPECT_EQ(recordValues(*table, 1)[0], FieldValue(std::int64_t{12}));
}

// A stored size that breaks a kind's rule still moves the next offset by the stored amount, while
// the definition takes the rule's size: N 25 becomes 20, yet the next field starts at 1 + 25 = 26;
// L 2 becomes 1, yet NAME starts at 26 + 2 = 28.
TEST(DbfOpen, StoredSizesAdvanceOffsetsWhileDefinitionsFollowTheSizeRules)
{
    TempDir dir;
    RawTable raw;
    raw.fields = {{"WIDE", 'N', 25}, {"FLAG", 'L', 2}, {"NAME", 'C', 4}};
    // One deletion byte, 25 for WIDE with its digit in the last place, 2 for FLAG and 4 for NAME:
    // 32 bytes.
    raw.records = {" " + std::string(24, ' ') + "7" + "T " + "abcd"};
    writeFile(dir.file("t.dbf"), tableBytes(raw));
    auto table = openTable(dir.file("t.dbf"), pfReadOnly);
    const DbfFieldDefs& defs = table->fieldDefs();
    EXPECT_EQ(defs[0].size(), 20);
    EXPECT_EQ(defs[0].offset(), 1);
    EXPECT_EQ(defs[1].size(), 1);
    EXPECT_EQ(defs[1].offset(), 26);
    EXPECT_EQ(defs[2].offset(), 28);
    const auto values = recordValues(*table, 1);
    EXPECT_EQ(values[0], FieldValue()) << "the first 20 of 25 bytes are blank";
    EXPECT_EQ(values[1], FieldValue(true));
    EXPECT_EQ(values[2], FieldValue(std::string("abcd")));
}

// At the xFoxPro level a character field's size spans descriptor bytes 16 and 17, little-endian:
// 44 + 1 × 256 = 300.
TEST(DbfOpen, FoxProCharacterFieldsKeepTheirSizeInTwoBytes)
{
    TempDir dir;
    RawTable raw;
    raw.version = 0x30;
    raw.fields = {{"LONGTEXT", 'C', 300}, {"N", 'N', 3}};
    raw.records = {" " + std::string(299, 'x') + "y" + "  9"};
    const std::string bytes = tableBytes(raw);
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 16]), 44);
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 17]), 1);
    writeFile(dir.file("t.dbf"), bytes);
    auto table = openTable(dir.file("t.dbf"), pfReadOnly);
    EXPECT_EQ(table->fieldDefs()[0].size(), 300);
    // One deletion byte plus 300 puts N at offset 301.
    EXPECT_EQ(table->fieldDefs()[1].offset(), 301);
    EXPECT_EQ(recordValues(*table, 1)[0], FieldValue(std::string(299, 'x') + "y"));
}

// A record of one byte, only the deletion mark, and no end mark; such a table still opens and
// counts its record.
TEST(DbfOpen, TableWithoutFieldsOpens)
{
    TempDir dir;
    RawTable raw;
    raw.records = {" "};
    raw.endOfFile = false;
    writeFile(dir.file("t.dbf"), tableBytes(raw));
    auto table = openTable(dir.file("t.dbf"), pfReadOnly);
    EXPECT_EQ(table->fieldDefs().count(), 0);
    EXPECT_EQ(table->recordCount(), 1);
}

// A header whose sizes or descriptors cannot be the file's is refused with the reason, before
// anything is written: believed, it would show rows that are not there, and a write through it
// would land on the rows that are.
TEST(DbfOpen, DamagedHeadersAndDescriptorsAreRefused)
{
    TempDir dir;
    RawTable good;
    good.fields = {kId, kName};
    for (int i = 1; i <= 12; ++i) good.records.push_back(record(std::to_string(i), "worker"));
    const std::string base = tableBytes(good);
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;  // empty: force-closed without a message
    };
    // Copies the good bytes and overwrites them from position at with the given string, keeping
    // the length unless the string reaches past the end.
    auto patched = [&](std::size_t at, std::string with) {
        std::string b = base;
        b.replace(at, with.size(), with);
        return b;
    };
    // The file length plus one as two little-endian bytes, e.g. 291 gives 0x23 and 0x01: the
    // smallest header size that cannot fit in the file.
    const std::string pastTheEnd = {static_cast<char>((base.size() + 1) & 0xFF), static_cast<char>((base.size() + 1) >> 8)};
    // Patches containing a NUL byte are built with an explicit length, since a string made from a
    // plain literal stops at its first NUL.
    const Case cases[] = {
        {"header size below the descriptors", patched(8, std::string("\x14\x00", 2)), "The header of 20 bytes has no room"},
        {"header size 65535", patched(8, "\xFF\xFF"), "The header gives its size as 65535 bytes, but the file has " + std::to_string(base.size())},
        {"header size one past the end", patched(8, pastTheEnd),
         "The header gives its size as " + std::to_string(base.size() + 1) + " bytes"},
        {"header size cut after the first descriptor", patched(8, std::string("\x40\x00", 2)),
         "do not end with the byte 0x0D within the header of 64 bytes"},
        {"terminator overwritten", patched(32 + 2 * 32, " "), "do not end with the byte 0x0D"},
        {"record size 65535", patched(10, "\xFF\xFF"), "record size as 65535 bytes, but its 12 records are 16 bytes long"},
        {"record size a byte too long", patched(10, std::string("\x11\x00", 2)), "record size as 17 bytes, but its 12 records"},
        {"empty field name", patched(32, std::string(11, '\0')), "Field 1 has no name"},
        {"unknown type", patched(32 + 11, "X"), "Field \"ID\" has the type 'X'"},
        {"auto-increment below level 7", patched(32 + 11, "+"), "Field \"ID\" has the type '+'"},
        {"field past the record", patched(10, std::string("\x08\x00", 2)), "Field \"NAME\" reaches past the record size of 8 bytes"},
        {"header ends inside the only descriptor", patched(8, std::string("\x2A\x00", 2)), "Field descriptor 1 reaches past"},
        {"truncated inside the descriptors", base.substr(0, 50), "the file has 50"},
        {"version byte zero", patched(0, std::string(1, '\0')), "The version byte 0x00"},
        {"empty file", std::string(), "The version byte 0x00"},
        {"record size zero", patched(10, std::string("\x00\x00", 2)), ""},
        {"header size zero", patched(8, std::string("\x00\x00", 2)), ""},
    };
    // With no file present, openFailure reports the not-found message, so it does report failures;
    // the empty string on the next line then means the open worked.
    ASSERT_EQ(openFailure(dir.file("good.dbf")).rfind("Open: file not found", 0), 0u);
    writeFile(dir.file("good.dbf"), base);
    ASSERT_EQ(openFailure(dir.file("good.dbf"), pfReadWriteOpen), "") << "the table the cases damage opens";
    // Each damaged copy is tried in all three modes. A case with a reason must be refused with the
    // common prefix and the reason in its message; a case without one must open but be
    // force-closed. Either way the file's bytes must come out unchanged.
    for (const Case& c : cases) {
        const std::string name = dir.file("bad.dbf");
        for (const PagedFileMode mode : {pfReadWriteOpen, pfExclusiveOpen, pfReadOnly}) {
            // The bytes are written afresh for each mode, so every mode meets the same damage and
            // the final comparison covers that mode alone.
            writeFile(name, c.bytes);
            if (!c.reason.empty()) {
                const std::string message = openFailure(name, mode);
                EXPECT_EQ(message.rfind("Invalid DBF file. ", 0), 0u) << c.what << ": " << message;
                EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
            } else {
                auto table = openTable(name, mode);
                EXPECT_TRUE(table->forceClose()) << c.what;
            }
            EXPECT_EQ(readFile(name), c.bytes) << c.what << ": a refused file is left alone";
        }
    }
}

// Padding after the fields is no damage: such records open, and the count follows them.
TEST(DbfOpen, PaddedRecordsOpenWithTheirOwnSize)
{
    TempDir dir;
    RawTable padded;
    padded.fields = {kId, kName};
    // Eight bytes past the fields make each record 1 + 5 + 10 + 8 = 24 bytes; the table uses that
    // stored size, not the sum of its fields.
    padded.recordPadding = 8;
    for (int i = 1; i <= 3; ++i) padded.records.push_back(record(std::to_string(i), "worker") + "PADDING!");
    const std::string name = dir.file("padded.dbf");
    writeFile(name, tableBytes(padded));
    auto table = openTable(name, pfReadWriteOpen);
    EXPECT_EQ(table->recordSize(), 24);
    EXPECT_EQ(table->recordCount(), 3);
    EXPECT_EQ(recordValues(*table, 3)[1], FieldValue(std::string("worker")));
}

// Header byte 28 set claims a production index. With no index file, a writable open clears the
// byte by default. A handler that keeps the link leaves the table force-closed and the file
// untouched. At the xFoxPro level the link stays and the open is not forced closed.
TEST(DbfOpen, MissingProductionIndexLinkIsDroppedOrForcesClose)
{
    TempDir dir;
    RawTable raw;
    raw.fields = {kId, kName};
    std::string bytes = tableBytes(raw);
    bytes[28] = 1;
    const std::string name = dir.file("t.dbf");

    writeFile(name, bytes);
    openTable(name, pfReadWriteOpen)->close();
    EXPECT_EQ(readFile(name)[28], 0) << "by default the link is deleted";

    writeFile(name, bytes);
    DbfFile refusing;
    refusing.setFileName(name);
    refusing.setMode(pfReadWriteOpen);
    bool asked = false;
    // The handler receives deleteLink already true, the default; setting it false keeps the link.
    refusing.onIndexMissing = [&](bool& deleteLink) {
        asked = true;
        EXPECT_TRUE(deleteLink);
        deleteLink = false;
    };
    refusing.open();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(refusing.forceClose());
    refusing.close();
    EXPECT_EQ(readFile(name), bytes);

    bytes[0] = 0x30;  // FoxPro ignores a missing index file
    writeFile(name, bytes);
    auto fox = openTable(name, pfReadWriteOpen);
    EXPECT_FALSE(fox->forceClose());
    EXPECT_EQ(fox->header()[28], 1);
}

// With an index file beside the table and no index factory installed, the open is refused with a
// message naming that file. The ProductionIndex fixture clears its factory in TearDown, so this
// premise holds in any test order.
TEST(DbfOpen, ExistingProductionIndexIsRefusedUntilIndexFilesAreSupported)
{
    TempDir dir;
    RawTable raw;
    raw.fields = {kId, kName};
    std::string bytes = tableBytes(raw);
    bytes[28] = 1;
    const std::string name = dir.file("T.DBF");
    writeFile(name, bytes);
    writeFile(dir.file("T.MDX"), "index");
    const std::string message = openFailure(name, pfReadWriteOpen);
    EXPECT_NE(message.find("T.MDX"), std::string::npos) << message;
    EXPECT_NE(message.find("not supported"), std::string::npos) << message;
    EXPECT_EQ(readFile(name), bytes);
}

// Record size 1 + 10 + 5 + 8 = 24; header 32 + 3 × 32 + 1 = 129. With no records the file is just
// the header, with no end mark.
TEST(DbfCreate, Level3HeaderFromThreeFields)
{
    TempDir dir;
    const std::string name = dir.file("t.dbf");
    createTable(name, xBaseIII, {{"a", 'C', 10}, {"b", 'N', 5}, {"c", 'D', 8}}, 0x57);
    const std::string bytes = readFile(name);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x03);
    EXPECT_EQ(le16(bytes, 10), 24);
    EXPECT_EQ(le16(bytes, 8), 129);
    EXPECT_EQ(bytes[29], 0) << "level 3 writes no language byte";
    EXPECT_EQ(bytes.substr(1, 3), todayBytes());
    // Names are stored upper-cased and NUL-terminated within the descriptor.
    EXPECT_EQ(bytes.substr(32, 2), std::string("A\0", 2));
    EXPECT_EQ(bytes[128], 0x0D);
    EXPECT_EQ(bytes.size(), 129u);

    auto table = openTable(name, pfReadOnly);
    ASSERT_EQ(table->fieldDefs().count(), 3);
    EXPECT_EQ(table->fieldDefs()[0].fieldName(), "A");
    EXPECT_EQ(table->fieldDefs()[2].offset(), 16);
    EXPECT_EQ(table->recordCount(), 0);
}

TEST(DbfCreate, EveryLevelWritesItsOwnHeader)
{
    DbfGlobals::install(PlatformDescription::program());
    struct Case {
        XBaseVersion level;
        std::vector<FieldSpec> fields;
        unsigned char version;
        int headerSize;
        int recordSize;
    };
    // Worked sizes: level IV, 1 + 10 + 10 = 21 and 32 + 2 × 32 + 1 = 97; xFoxPro, 1 + 300 + 4 + 8
    // + 8 = 321 and 32 + 4 × 32 + 1 = 161, plus 263 bytes after the terminator; level 7, with a
    // 68-byte header and 48-byte descriptors, 1 + 20 + 4 + 8 = 33 and 68 + 3 × 48 + 1 = 213.
    const Case cases[] = {
        {xBaseIV, {{"N", 'N', 10, 2}, {"M", 'M', 10}}, 0x8B, 32 + 64 + 1, 21},
        {xBaseV, {{"N", 'N', 10, 2}}, 0x03, 32 + 32 + 1, 11},
        {xFoxPro, {{"LONG", 'C', 300}, {"I", 'I', 4}, {"Y", 'Y', 8, 4}, {"T", 'T', 8}}, 0x30, 32 + 128 + 1 + 263, 321},
        {xBaseVII, {{"a long field name", 'C', 20}, {"ID", '+', 4}, {"STAMP", '@', 8}}, 0x04, 68 + 144 + 1, 33},
        {xBaseIII, {{"M", 'M', 10}}, 0x83, 32 + 32 + 1, 11},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The file name carries the level's enum number; the checks after the loop read t5 for
        // xFoxPro and t6 for level 7.
        const std::string name = dir.file("t" + std::to_string(c.level) + ".dbf");
        createTable(name, c.level, c.fields, 0x57);
        const std::string bytes = readFile(name);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.version) << c.level;
        EXPECT_EQ(le16(bytes, 8), c.headerSize) << c.level;
        EXPECT_EQ(le16(bytes, 10), c.recordSize) << c.level;
        // No records are written, so the file is exactly its header.
        EXPECT_EQ(static_cast<int>(bytes.size()), c.headerSize) << c.level;

        auto table = openTable(name, pfReadOnly);
        // A level IV table written with language byte 0x57 reopens as level 5, as the version
        // table at the top of this file shows for 0x8B.
        EXPECT_EQ(table->dbfVersion(), c.level == xBaseIV ? xBaseV : c.level);
        ASSERT_EQ(table->fieldDefs().count(), static_cast<int>(c.fields.size()));
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            const DbfFieldDef& def = table->fieldDefs()[static_cast<int>(i)];
            std::string upper = c.fields[i].name;
            // toupper takes the character as unsigned char, since a negative char value is
            // undefined for it.
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_EQ(def.fieldName(), upper);
            EXPECT_EQ(def.size(), c.fields[i].size) << def.fieldName();
            EXPECT_EQ(def.precision(), c.fields[i].decimals) << def.fieldName();
        }
    }
    const std::string fox = readFile(dir.file("t5.dbf"));
    EXPECT_EQ(static_cast<unsigned char>(fox[32 + 16]), 44);
    EXPECT_EQ(static_cast<unsigned char>(fox[32 + 17]), 1);
    // The second descriptor begins at 32 + 32; its bytes 12 to 15 hold the field offset, 1 + 300 =
    // 301.
    EXPECT_EQ(le32(fox, 32 + 32 + 12), 301u) << "FoxPro descriptors carry the field offset";
    // Unlike level 3, xFoxPro keeps the language byte at 29.
    EXPECT_EQ(fox[29], 0x57);
    const std::string level7 = readFile(dir.file("t6.dbf"));
    // Level 7 stores the language driver name from byte 32 and its first descriptor's name,
    // upper-cased, from byte 68.
    EXPECT_EQ(level7.substr(32, 9), std::string("DBWINUS0\0", 9));
    EXPECT_EQ(level7.substr(68, 18), std::string("A LONG FIELD NAME\0", 18));
}

// The message names the kind by its enum ordinal. A refused add leaves no field, but an add that
// succeeds and then fails in setFieldType leaves its field, hence a count of 1.
TEST(DbfCreate, UnsupportedKindIsRefusedWithItsOrdinal)
{
    DbfFieldDefs defs;
    defs.setDbfVersion(xBaseIII);
    try {
        defs.add("PRICE", ftCurrency);
        ADD_FAILURE() << "currency below FoxPro";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Cannot create field \"PRICE\", field type 7 not supported by DBF.");
    }
    try {
        defs.add("WHAT", ftLargeint).setFieldType(ftGraphic);
        ADD_FAILURE() << "graphic";
    } catch (const DbfError& e) {
        EXPECT_STREQ(e.what(), "Cannot create field \"WHAT\", field type 11 not supported by DBF.");
    }
    EXPECT_EQ(defs.count(), 1);
}

// The default native type, size and precision of each kind depend on the level: a datetime is 'D'
// at level 3, 'T' at xFoxPro and '@' at level 7, and a memo takes 10 bytes but only 4 at xFoxPro.
// A string gets no default size.
TEST(DbfFieldDefs, KindsGiveNativeTypesAndDefaultSizes)
{
    struct Case {
        XBaseVersion level;
        FieldType kind;
        char native;
        int size;
        int precision;
    };
    const Case cases[] = {
        {xBaseIII, ftString, 'C', 0, 0},     {xBaseIII, ftSmallint, 'N', 4, 0},
        {xBaseIII, ftInteger, 'N', 9, 0},    {xBaseVII, ftInteger, 'I', 4, 0},
        {xBaseIII, ftLargeint, 'N', 18, 0},  {xBaseIII, ftFloat, 'N', 18, 8},
        {xFoxPro, ftBCD, 'Y', 8, 4},         {xBaseIII, ftBoolean, 'L', 1, 0},
        {xBaseIII, ftDate, 'D', 8, 0},       {xBaseIII, ftDateTime, 'D', 8, 0},
        {xFoxPro, ftDateTime, 'T', 8, 0},    {xBaseVII, ftDateTime, '@', 8, 0},
        {xBaseVII, ftAutoInc, '+', 4, 0},    {xBaseIII, ftMemo, 'M', 10, 0},
        {xFoxPro, ftMemo, 'M', 4, 0},        {xBaseIII, ftBlob, 'B', 10, 0},
        {xBaseIII, ftDBaseOle, 'G', 10, 0},
    };
    for (const Case& c : cases) {
        DbfFieldDefs defs;
        defs.setDbfVersion(c.level);
        const DbfFieldDef& def = defs.add("F", c.kind);
        EXPECT_EQ(def.nativeFieldType(), c.native) << c.kind << " at " << c.level;
        EXPECT_EQ(def.size(), c.size) << c.kind << " at " << c.level;
        EXPECT_EQ(def.precision(), c.precision) << c.kind << " at " << c.level;
    }
}

// Setting a lowercase 'n' stores 'N'. The kind follows the size: up to 4 digits smallint, 5 to 9
// integer, 10 or more largeint, and any decimals float. A size over 20 is checked as 20, size 0 as
// 1, and 4 digits with 3 decimals as 2 decimals.
TEST(DbfFieldDefs, NumericKindFollowsStoredSizeAndDecimals)
{
    struct Case {
        int size;
        int decimals;
        FieldType kind;
        int checkedSize;
        int checkedDecimals;
    };
    const Case cases[] = {
        {2, 0, ftSmallint, 2, 0},  {4, 0, ftSmallint, 4, 0}, {5, 0, ftInteger, 5, 0},
        {9, 0, ftInteger, 9, 0},   {10, 0, ftLargeint, 10, 0}, {25, 0, ftLargeint, 20, 0},
        {10, 2, ftFloat, 10, 2},   {4, 3, ftFloat, 4, 2},      {0, 0, ftSmallint, 1, 0},
    };
    for (const Case& c : cases) {
        DbfFieldDefs defs;
        DbfFieldDef& def = defs.addFieldDef();
        def.setSize(c.size);
        def.setPrecision(c.decimals);
        def.setNativeFieldType('n');
        EXPECT_EQ(def.nativeFieldType(), 'N');
        EXPECT_EQ(def.fieldType(), c.kind) << c.size << "." << c.decimals;
        EXPECT_EQ(def.size(), c.checkedSize) << c.size << "." << c.decimals;
        EXPECT_EQ(def.precision(), c.checkedDecimals) << c.size << "." << c.decimals;
    }
}

// A level-7 table with one character field that carries required, default, minimum and
// maximum properties after the terminator.
std::string level7WithProperties()
{
    // A 68-byte main header and one 48-byte descriptor for CODE C(5), then the terminator at 116.
    std::string bytes(68 + 48 + 1, '\0');
    bytes[0] = 0x04;
    bytes.replace(32, 8, "DBWINUS0");
    bytes.replace(68, 4, "CODE");
    bytes[68 + 32] = 'C';
    bytes[68 + 33] = 5;
    bytes[68 + 48] = 0x0D;
    // The properties block begins with 16 bytes giving the entry count at byte 0 and where the
    // entries start at byte 2.
    std::string props(16, '\0');
    props[0] = 4;   // four entries
    props[2] = 16;  // starting right after these 16 bytes
    // Each 15-byte entry holds the field number at 2, the property code at 4, the data offset from
    // the block's start at 11 and the data length at 13.
    auto entry = [](int code, int dataOffset, int length) {
        std::string e(15, '\0');
        e[2] = 1;  // field number 1
        e[4] = static_cast<char>(code);
        e[11] = static_cast<char>(dataOffset);
        e[13] = static_cast<char>(length);
        return e;
    };
    // The data follows the four entries: 16 + 4 × 15 = 76.
    const int data = 16 + 4 * 15;
    // Going by the expectations below, code 1 with no data makes the field required, code 4 gives
    // the default dfl, code 2 the minimum a and code 3 a nine-byte maximum.
    props += entry(1, 0, 0) + entry(4, data, 3) + entry(2, data + 3, 1) + entry(3, data + 4, 9);
    props += "dfl" "a" "zzzzzzzzz";
    bytes += props;
    // The header size is set only once the properties are appended, so it covers them: 117 + 16 +
    // 60 + 13 = 206. The record is added after this, outside the header.
    bytes[8] = static_cast<char>(bytes.size() & 0xFF);
    bytes[9] = static_cast<char>(bytes.size() >> 8);
    // Record size 6: the deletion byte and the five characters of CODE.
    bytes[10] = 6;
    bytes += " hello";
    // The record count: one.
    bytes[4] = 1;
    return bytes;
}

TEST(DbfOpen, Level7PropertiesGiveRequiredDefaultsAndLimits)
{
    TempDir dir;
    writeFile(dir.file("t.dbf"), level7WithProperties());
    auto table = openTable(dir.file("t.dbf"), pfReadWriteOpen);
    ASSERT_EQ(table->fieldDefs().count(), 1);
    const DbfFieldDef& code = table->fieldDefs()[0];
    EXPECT_TRUE(code.required());
    ASSERT_TRUE(code.hasDefault());
    EXPECT_EQ(std::string(code.defaultBuf(), 3), "dfl");
    ASSERT_TRUE(code.hasMin());
    EXPECT_EQ(code.minBuf()[0], 'a');
    ASSERT_TRUE(code.hasMax());
    EXPECT_EQ(std::string(code.maxBuf(), 5), "zzzzz") << "a property never overruns its field";
    EXPECT_EQ(table->fileCodePage(), 1252);
    EXPECT_EQ(table->fileLangId(), 0x57);
    EXPECT_EQ(table->languageStr(), "DBWINUS0");

    std::string blank(static_cast<std::size_t>(table->recordSize()), '?');
    table->initRecord(blank.data());
    // The default's three bytes land after the deletion byte; the rest of the field stays NUL
    // rather than blank.
    EXPECT_EQ(blank, std::string(" dfl\0\0", 6)) << "the default fills the new record";
    EXPECT_EQ(recordValues(*table, 1)[0], FieldValue(std::string("hello")));
}

}  // namespace
}  // namespace dbf

namespace dbf {
namespace {

// An index file that opens, or fails as a damaged one.
class ScriptedIndex : public IndexFile {
public:
    // damaged decides whether open throws DbfInvalidIndexError or marks the index open; every
    // change call does nothing, and the tag names are always BYNAME and BYID.
    explicit ScriptedIndex(bool damaged) : m_damaged(damaged) {}
    void open() override
    {
        if (m_damaged) throw DbfInvalidIndexError("Invalid index file.");
        m_open = true;
    }
    void close() override { m_open = false; }
    std::vector<std::string> indexNames() const override { return {"BYNAME", "BYID"}; }
    bool forceClose() const override { return false; }
    void insert(int, const char*) override {}
    void remove(int, const char*) override {}
    void update(int, const char*, const char*) override {}
    void recordDeleted(int, const char*) override {}
    void recordRecalled(int, const char*) override {}
    void regenerate() override {}
    std::unique_ptr<IndexFile> createCopyFor(DbfFile&, const std::string&) override { return nullptr; }
    void prepareRename(const std::string&) override {}

private:
    bool m_damaged;
    bool m_open = false;
};

// Writes a table whose header byte 28 claims a production index, with t.mdx beside it. The index
// factory is process-wide: useIndexes installs one that makes ScriptedIndex objects, and TearDown
// clears it so later tests open with none.
class ProductionIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        RawTable raw;
        raw.fields = {{"ID", 'N', 5}};
        m_bytes = tableBytes(raw);
        m_bytes[28] = 1;
        m_name = m_dir.file("t.dbf");
        writeFile(m_name, m_bytes);
        writeFile(m_dir.file("t.mdx"), "index bytes");
    }
    void TearDown() override { setIndexFileFactory({}); }
    void useIndexes(bool damaged)
    {
        // The factory also checks that it is asked for the t.mdx beside the table.
        setIndexFileFactory([damaged](DbfFile&, const std::string& fileName) {
            EXPECT_NE(fileName.find("t.mdx"), std::string::npos);
            return std::make_unique<ScriptedIndex>(damaged);
        });
    }
    TempDir m_dir;
    std::string m_name;
    std::string m_bytes;
};

TEST_F(ProductionIndex, OpenedIndexJoinsTheTable)
{
    useIndexes(false);
    auto table = openTable(m_name, pfReadWriteOpen);
    ASSERT_NE(table->mdxFile(), nullptr);
    EXPECT_EQ(table->indexFiles().size(), 1u);
    ASSERT_EQ(table->indexNames().size(), 2u);
    // Each name entry carries the tag name and the index file that holds it.
    EXPECT_EQ(table->indexNames()[0].name, "BYNAME");
    EXPECT_EQ(table->indexNames()[1].file, table->mdxFile());
    // Closing releases the index file and forgets its names.
    table->close();
    EXPECT_EQ(table->mdxFile(), nullptr);
    EXPECT_TRUE(table->indexNames().empty());
}

TEST_F(ProductionIndex, DamagedIndexFailsTheOpenUnlessAHandlerTakesIt)
{
    useIndexes(true);
    // Without a handler, the index's own message fails the open and the table's bytes stay as they
    // were.
    EXPECT_EQ(openFailure(m_name, pfReadWriteOpen), "Invalid index file.");
    EXPECT_EQ(readFile(m_name), m_bytes);

    DbfFile table;
    table.setFileName(m_name);
    table.setMode(pfReadWriteOpen);
    // The handler is called with both flags false; claiming the damage and asking for the link's
    // deletion lets the open go on without the index.
    table.onIndexInvalid = [](DbfFile&, bool& handled, bool& deleteLink) {
        EXPECT_FALSE(handled);
        EXPECT_FALSE(deleteLink);
        handled = true;
        deleteLink = true;
    };
    table.open();
    EXPECT_EQ(table.mdxFile(), nullptr);
    EXPECT_FALSE(table.forceClose());
    table.close();
    EXPECT_EQ(readFile(m_name)[28], 0) << "the link to the damaged index is deleted";
}

}  // namespace
}  // namespace dbf
