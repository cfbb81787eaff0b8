// tarnwell-dbf against the DBF programs Debian ships, both ways: tables written by python3-dbf,
// GDAL's ogr2ogr and shapelib's dbfcreate/dbfadd read with the values they wrote; tables
// created, appended and packed by tarnwell-dbf read back by python3-dbfread and ogrinfo with the
// values we wrote.
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace dbftool_test {
namespace {

using nlohmann::json;

// Runs dump and compares its parsed JSON lines with the expected ones, and a failure shows the raw
// output. The ASSERT leaves only this helper, so the caller goes on to its next check.
void expectDump(const std::string& file, const char* expected)
{
    const ProcessResult dump = runTool({"dump", file});
    ASSERT_TRUE(succeeded(dump)) << file;
    EXPECT_EQ(jsonLines(dump.out), jsonLines(expected)) << file << "\n" << dump.out;
}

// ---------------------------------------------------------------- peers write, we read

// Two tables through python3-dbf: dBase III, and Visual FoxPro with its own types
// (integer, double, currency, date-time, a nullable field) in code page 1252.
constexpr const char* kPythonDbfWriter = R"(
import dbf, datetime, decimal, os, sys
folder = sys.argv[1]
t = dbf.Table(os.path.join(folder, 'db3.dbf'),
              'name C(20); amount N(10,2); cnt N(6,0); ratio F(12,4); ok L; born D', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Ali', 12.5, 42, 3.25, True, datetime.date(2024, 2, 29)))
t.append(('Bob', -0.01, -3, -1.5, False, datetime.date(1999, 12, 31)))
t.append(('', None, None, None, None, None))
t.close()
t = dbf.Table(os.path.join(folder, 'vfp.dbf'),
              'name C(20); amount N(10,2); cnt N(6,0); ratio F(12,4); ok L; born D; qty I; w B; '
              'price Y; at T; opt N(5,0) null', dbf_type='vfp', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Zo\u00eb', 12.5, 42, 3.25, True, datetime.date(2024, 2, 29), -7, 1.5,
          decimal.Decimal('12.3456'), datetime.datetime(2024, 3, 1, 13, 45, 30), None))
t.append(('Bob', -0.01, -3, -1.5, False, datetime.date(1999, 12, 31), 123456789, -2.25,
          decimal.Decimal('-5'), datetime.datetime(1999, 1, 2, 3, 4, 5), 17))
t.close()
)";

// Both tables' third-party values must come back unchanged: in the dBase III table the blank third
// record reads as all null, and the Visual FoxPro table also shows its _NULLFLAGS field as null.
TEST(DbfToolPeers, TablesWrittenByPythonDbfReadWithTheirValues)
{
    TempFolder folder;
    // The script takes the output folder as its only argument.
    const ProcessResult writer = runPython(kPythonDbfWriter, {folder.path().string()});
    ASSERT_EQ(writer.exitCode, 0) << writer.err;
    expectDump(folder.file("db3.dbf"), R"(
{"_recno":1,"NAME":"Ali","AMOUNT":12.5,"CNT":42,"RATIO":3.25,"OK":true,"BORN":"2024-02-29"}
{"_recno":2,"NAME":"Bob","AMOUNT":-0.01,"CNT":-3,"RATIO":-1.5,"OK":false,"BORN":"1999-12-31"}
{"_recno":3,"NAME":null,"AMOUNT":null,"CNT":null,"RATIO":null,"OK":null,"BORN":null}
)");
    expectDump(folder.file("vfp.dbf"), R"(
{"_recno":1,"NAME":"Zoë","AMOUNT":12.5,"CNT":42,"RATIO":3.25,"OK":true,"BORN":"2024-02-29","QTY":-7,"W":1.5,"PRICE":12.3456,"AT":"2024-03-01T13:45:30","OPT":null,"_NULLFLAGS":null}
{"_recno":2,"NAME":"Bob","AMOUNT":-0.01,"CNT":-3,"RATIO":-1.5,"OK":false,"BORN":"1999-12-31","QTY":123456789,"W":-2.25,"PRICE":-5,"AT":"1999-01-02T03:04:05","OPT":17,"_NULLFLAGS":null}
)");
    // The info output is parsed as a single JSON object; its exit code is not checked, so a failed
    // run shows up as a parse error.
    const json info = json::parse(runTool({"info", folder.file("vfp.dbf")}).out);
    EXPECT_EQ(info["level"], 25);
    EXPECT_EQ(info["code_page"], 1252);
}

TEST(DbfToolPeers, TablesWrittenByOgr2ogrReadWithTheirValues)
{
    TempFolder folder;
    // From CSV with a type file: character, real, integer, 64-bit integer, date and boolean
    // (which GDAL stores as a one-digit number), in GDAL's default code page 1252. GDAL writes
    // an empty date as eight zeros.
    writeFile(folder.file("in.csv"),
              "name,amount,cnt,big,born,ok\n"
              "Ali,12.5,42,1234567890123,2024/02/29,true\n"
              "Zoë,-0.01,-3,-5,1999/12/31,false\n"
              ",,,,,\n");
    // The type file holds one type for each CSV column, in column order.
    writeFile(folder.file("in.csvt"),
              "\"String(20)\",\"Real(10.2)\",\"Integer(6)\",\"Integer64(15)\",\"Date\",\"Integer(Boolean)\"\n");
    ProcessResult ogr = runProgram({"ogr2ogr", "-f", "ESRI Shapefile", folder.file("csv.dbf"), folder.file("in.csv")});
    ASSERT_EQ(ogr.exitCode, 0) << ogr.err;
    // Field names come back upper-cased, the boolean reads as the number 1 or 0, and the all-empty
    // row, with its zero-filled date, reads as null in every field.
    expectDump(folder.file("csv.dbf"), R"(
{"_recno":1,"NAME":"Ali","AMOUNT":12.5,"CNT":42,"BIG":1234567890123,"BORN":"2024-02-29","OK":1}
{"_recno":2,"NAME":"Zoë","AMOUNT":-0.01,"CNT":-3,"BIG":-5,"BORN":"1999-12-31","OK":0}
{"_recno":3,"NAME":null,"AMOUNT":null,"CNT":null,"BIG":null,"BORN":null,"OK":null}
)");

    // From GeoJSON to a shapefile, whose attribute table is a DBF file beside the geometry.
    writeFile(folder.file("cities.geojson"), R"({"type":"FeatureCollection","features":[
{"type":"Feature","geometry":{"type":"Point","coordinates":[51.4,35.7]},
 "properties":{"name":"Tehran","pop":8693706,"area":730.5,"capital":true,"founded":"1786-03-21"}},
{"type":"Feature","geometry":{"type":"Point","coordinates":[59.6,36.3]},
 "properties":{"name":"Mashhad","pop":3001184,"area":351.25,"capital":false,"founded":"1918-01-01"}}]})");
    // The target is a folder, and the table inside it takes the input's base name, cities.dbf.
    ogr = runProgram({"ogr2ogr", "-f", "ESRI Shapefile", folder.file("shp"), folder.file("cities.geojson")});
    ASSERT_EQ(ogr.exitCode, 0) << ogr.err;
    expectDump(folder.file("shp/cities.dbf"), R"(
{"_recno":1,"NAME":"Tehran","POP":8693706,"AREA":730.5,"CAPITAL":1,"FOUNDED":"1786-03-21"}
{"_recno":2,"NAME":"Mashhad","POP":3001184,"AREA":351.25,"CAPITAL":0,"FOUNDED":"1918-01-01"}
)");
}

TEST(DbfToolPeers, TablesWrittenByShapelibReadWithTheirValues)
{
    TempFolder folder;
    const std::string file = folder.file("shapelib.dbf");
    // -s adds a character field of the given width, and -n adds a numeric field with a width and a
    // count of decimals.
    ASSERT_EQ(runProgram({"dbfcreate", file, "-s", "NAME", "20", "-n", "AMOUNT", "10", "2", "-n", "CNT", "6", "0"}).exitCode, 0);
    ASSERT_EQ(runProgram({"dbfadd", file, "Ali", "12.5", "42"}).exitCode, 0);
    ASSERT_EQ(runProgram({"dbfadd", file, "Zoe Smith", "-0.01", "-3"}).exitCode, 0);
    // Empty values: shapelib marks an empty number with asterisks.
    ASSERT_EQ(runProgram({"dbfadd", file, "", "", ""}).exitCode, 0);
    // The asterisk-filled numbers and the blank name of the third record all read as null.
    expectDump(file, R"(
{"_recno":1,"NAME":"Ali","AMOUNT":12.5,"CNT":42}
{"_recno":2,"NAME":"Zoe Smith","AMOUNT":-0.01,"CNT":-3}
{"_recno":3,"NAME":null,"AMOUNT":null,"CNT":null}
)");
}

// ---------------------------------------------------------------- we write, peers read

// Creates a table, appends lines (some marked deleted) and packs it.
void writeWithTool(const std::string& file, const std::vector<std::string>& createOptions,
                   const std::string& lines)
{
    // The create options follow the table's path.
    std::vector<std::string> create{"create", file};
    create.insert(create.end(), createOptions.begin(), createOptions.end());
    // The steps must run in this order: create, then append, then pack. Pack drops the lines
    // appended with _deleted:true, so readers see none of them.
    ASSERT_TRUE(succeeded(runTool(create)));
    ASSERT_TRUE(succeeded(runTool({"append", file}, lines)));
    ASSERT_TRUE(succeeded(runTool({"pack", file})));
}

// Every record as JSON (dates ISO, currency as decimal text), then the number of deleted ones.
constexpr const char* kDbfreadReader = R"(
import dbfread, datetime, decimal, json, sys
table = dbfread.DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='strict')
def encode(value):
    if isinstance(value, (datetime.date, datetime.datetime)): return value.isoformat()
    if isinstance(value, decimal.Decimal): return str(value)
    raise TypeError(value)
for record in table:
    print(json.dumps(record, default=encode, ensure_ascii=False))
print(json.dumps({'deleted': len(table.deleted), 'encoding': table.encoding}))
)";

// The second line is marked deleted, and the fourth gives only NAME, so its other fields are left
// empty.
const char* const kLevel3Lines = R"({"NAME":"Ali","AMOUNT":12.5,"CNT":42,"RATIO":3.1416,"OK":true,"BORN":"2024-02-29"}
{"NAME":"gone","CNT":1,"_deleted":true}
{"NAME":"Bob","AMOUNT":-0.01,"CNT":-3,"RATIO":-1.5,"OK":false,"BORN":"1999-12-31"}
{"NAME":"Empty"}
)";

// After pack, dbfread sees three records and no deleted ones; the level-3 table made without
// --lang must report ascii as its encoding.
TEST(DbfToolPeers, DbfreadReadsTheTablesWeWrite)
{
    TempFolder folder;
    const std::string level3 = folder.file("level3.dbf");
    writeWithTool(level3, {"--level", "3", "--fields", "NAME:C:12,AMOUNT:N:10:2,CNT:N:6,RATIO:F:12:4,OK:L,BORN:D"},
                  kLevel3Lines);
    ProcessResult read = runPython(kDbfreadReader, {level3});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(jsonLines(read.out), jsonLines(R"(
{"NAME":"Ali","AMOUNT":12.5,"CNT":42,"RATIO":3.1416,"OK":true,"BORN":"2024-02-29"}
{"NAME":"Bob","AMOUNT":-0.01,"CNT":-3,"RATIO":-1.5,"OK":false,"BORN":"1999-12-31"}
{"NAME":"Empty","AMOUNT":null,"CNT":null,"RATIO":null,"OK":null,"BORN":null}
{"deleted":0,"encoding":"ascii"}
)")) << read.out;

    // Code page 1252 named by the language byte; the FoxPro types.
    const std::string foxPro = folder.file("foxpro.dbf");
    // Values at the edges of the FoxPro types: the smallest 32-bit integer, a double of 1e300,
    // currency with four decimals, a date-time with milliseconds, and a character field 300 wide.
    writeWithTool(foxPro, {"--level", "25", "--lang", "3", "--fields", "NAME:C:300,QTY:I,W:B,PRICE:Y,AT:T,BORN:D,OK:L,AMOUNT:N:8:3"},
                  R"({"NAME":"Zoë","QTY":-2147483648,"W":1e300,"PRICE":1234567.8901,"AT":"2024-03-01T13:45:30.250","BORN":"2024-02-29","OK":true,"AMOUNT":-1.125}
{"NAME":"deleted","_deleted":true}
{"QTY":2147483647,"W":-2.5,"PRICE":-0.0001,"AT":"1999-01-02T03:04:05"}
)");
    read = runPython(kDbfreadReader, {foxPro});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // The reader's encode turns currency into decimal text and date-times into ISO text with
    // microseconds, so ".250" comes back as ".250000". The third record's blank NAME reads as "",
    // while its unset date, logical and numeric read as null.
    EXPECT_EQ(jsonLines(read.out), jsonLines(R"(
{"NAME":"Zoë","QTY":-2147483648,"W":1e300,"PRICE":"1234567.8901","AT":"2024-03-01T13:45:30.250000","BORN":"2024-02-29","OK":true,"AMOUNT":-1.125}
{"NAME":"","QTY":2147483647,"W":-2.5,"PRICE":"-0.0001","AT":"1999-01-02T03:04:05","BORN":null,"OK":null,"AMOUNT":null}
{"deleted":0,"encoding":"cp1252"}
)")) << read.out;
}

// ogrinfo's features: field name to the text ogrinfo shows; fields it leaves out are null.
std::vector<std::map<std::string, std::string>> ogrinfoFeatures(const std::string& file)
{
    // -ro opens the file read-only, -al lists every layer's features, and -q leaves out the layer
    // summary.
    const ProcessResult info = runProgram({"ogrinfo", "-ro", "-al", "-q", file});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    std::vector<std::map<std::string, std::string>> features;
    std::istringstream lines(info.out);
    std::string line;
    while (std::getline(lines, line)) {
        // Each "OGRFeature(" line starts a new feature, and lines before the first one are
        // ignored.
        if (line.rfind("OGRFeature(", 0) == 0) features.emplace_back();
        const std::size_t open = line.find(" ("), equals = line.find(") = ");
        // Only lines that start with two spaces and hold both " (" and ") = " are taken as fields.
        // For example, "  NAME (String) = Ali" gives open 6, so the key is substr(2, 4), "NAME",
        // and the value is everything after ") = ", "Ali".
        if (features.empty() || line.rfind("  ", 0) != 0 || open == std::string::npos || equals == std::string::npos)
            continue;
        features.back()[line.substr(2, open - 2)] = line.substr(equals + 4);
    }
    return features;
}

TEST(DbfToolPeers, OgrinfoReadsTheTablesWeWrite)
{
    TempFolder folder;
    const std::string level3 = folder.file("level3.dbf");
    writeWithTool(level3, {"--level", "3", "--fields", "NAME:C:12,AMOUNT:N:10:2,CNT:N:6,RATIO:F:12:4,OK:L,BORN:D"},
                  kLevel3Lines);
    using Feature = std::map<std::string, std::string>;
    // ogrinfo pads AMOUNT and RATIO to their declared decimals ("12.50", "-1.5000"), shows
    // logicals as T or F and dates with slashes, and prints "(null)" for the empty numbers and
    // logical; BORN does not appear at all for the third record.
    EXPECT_EQ(ogrinfoFeatures(level3),
              (std::vector<Feature>{
                  {{"NAME", "Ali"}, {"AMOUNT", "12.50"}, {"CNT", "42"}, {"RATIO", "3.1416"}, {"OK", "T"}, {"BORN", "2024/02/29"}},
                  {{"NAME", "Bob"}, {"AMOUNT", "-0.01"}, {"CNT", "-3"}, {"RATIO", "-1.5000"}, {"OK", "F"}, {"BORN", "1999/12/31"}},
                  {{"NAME", "Empty"}, {"AMOUNT", "(null)"}, {"CNT", "(null)"}, {"RATIO", "(null)"}, {"OK", "(null)"}},
              }));

    // Level 5 with the language byte of code page 1252: ogrinfo recodes the text to UTF-8.
    const std::string level5 = folder.file("level5.dbf");
    // A 12-digit count fills CNT's full width of 12, and the deleted middle line is gone after
    // pack, so only two features remain.
    writeWithTool(level5, {"--level", "5", "--lang", "0x57", "--fields", "NAME:C:10,CNT:N:12"},
                  R"({"NAME":"Zoë","CNT":123456789012}
{"NAME":"x","_deleted":true}
{"NAME":"Ægir","CNT":-1}
)");
    EXPECT_EQ(ogrinfoFeatures(level5),
              (std::vector<Feature>{{{"NAME", "Zoë"}, {"CNT", "123456789012"}},
                                    {{"NAME", "Ægir"}, {"CNT", "-1"}}}));
}

}  // namespace
}  // namespace dbftool_test
