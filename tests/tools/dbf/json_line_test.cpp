// append's direct reader of JSON lines against the general JSON parser: every line it takes it
// reads as the parser does, value for value, and every line it leaves is one the parser must
// word; the records made the direct way are the records made the general way, byte for byte.
#include "tool_test_support.h"

#include "column_codecs.h"
#include "json_line.h"
#include "opened_table.h"
#include "record_maker.h"
#include "tool_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace dbftool_test {
namespace {

using dbftool::FlatJsonReader;
using dbftool::JsonScalar;
using nlohmann::json;

// What a value is, in words a failure can show.
std::string described(const JsonScalar& value)
{
    std::string text = std::to_string(static_cast<int>(value.kind)) + ":";
    switch (value.kind) {
    case JsonScalar::Kind::Boolean: return text + (value.boolean ? "true" : "false");
    case JsonScalar::Kind::String: return text + std::string(value.text);
    case JsonScalar::Kind::Unsigned: return text + std::to_string(value.unsignedValue);
    case JsonScalar::Kind::Integer: return text + std::to_string(value.integer);
    case JsonScalar::Kind::Float: {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value.floating, sizeof bits);
        return text + std::to_string(bits);  // the bits: -0.0 is not 0.0
    }
    default: return text;
    }
}

// The parser keeps the last value of a key named twice.
std::map<std::string, std::string> lastValues(const FlatJsonReader& reader)
{
    std::map<std::string, std::string> values;
    for (const FlatJsonReader::Member& member : reader.members())
        values[std::string(member.key)] = described(member.value);
    return values;
}

std::map<std::string, std::string> parsedValues(const json& object)
{
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : object.items()) values[key] = described(dbftool::scalarOf(value));
    return values;
}

const char* const kReadLines[] = {
    R"({})",
    " \t{ \t} \t",
    R"({"a":null,"b":true,"c":false})",
    R"({"a":"text"})",
    R"({"a":""})",
    // Every escape, and \u in both cases of hex digits, a surrogate pair, NUL.
    R"({"a":"q\"b\\s\/f\bn\fr\nt\rt\t"})",
    R"({"a":"\u0041\u00e9\u0627\u20AC"})",
    R"({"a":"\ud83d\ude00 and \uD834\uDD1E"})",
    R"({"a":"x\u0000y"})",
    R"({"\u0041B":1})",
    // UTF-8 as written, in keys and values, up to four bytes a character.
    R"({"نام":"علي حسيني","e":"😀","z":"\u00e9é"})",
    // Numbers in every form JSON has.
    R"({"a":0,"b":-0,"c":-0.0,"d":0.0,"e":7})",
    R"({"a":1.5,"b":-1.5e-3,"c":1E3,"d":1e+3,"e":2.5E-2,"f":1e0})",
    R"({"a":0.1,"b":3.141592653589793238462643383279,"c":1e308,"d":-2.2250738585072014e-308})",
    R"({"a":18446744073709551615,"b":18446744073709551616,"c":9223372036854775808})",
    R"({"a":-9223372036854775808,"b":-9223372036854775809})",
    R"({"a":123456789012345678901234567890,"b":-123456789012345678901234567890})",
    R"({"a":4.9e-324,"b":1e-310})",
    // Whitespace wherever JSON allows it, a carriage return included.
    " {\r\"a\" : 1 ,\t\"b\":\n\"x\"\r} ",
    "{\"a\":1}\r",
    // Keys in any order, and named twice.
    R"({"b":1,"a":2})",
    R"({"a":1,"a":"two","a":null})",
    R"({"_recno":12,"_deleted":true,"NAME":"x"})",
};

TEST(FlatJsonReader, ReadsLinesAsTheGeneralParserDoes)
{
    FlatJsonReader reader;
    for (const char* line : kReadLines) {
        ASSERT_TRUE(reader.read(line)) << line;
        const json parsed = json::parse(line);
        ASSERT_TRUE(parsed.is_object()) << line;
        EXPECT_EQ(lastValues(reader), parsedValues(parsed)) << line;
    }
}

// A line the reader leaves is read by the general parser, or refused with its words: what is
// not strictly JSON, values nested in a line, what only the parser's own reading gives.
const char* const kLeftLines[] = {
    "",
    "   ",
    R"([1,2])",
    R"("text")",
    R"(null)",
    R"({"a":1)",
    R"({"a":1,})",
    R"({,"a":1})",
    R"({"a" 1})",
    R"({"a":1 "b":2})",
    R"({a:1})",
    R"({'a':1})",
    R"({"a":'x'})",
    R"({"a":1} x)",
    R"({"a":1}{})",
    R"({"a":1},)",
    R"({"a":"unterminated})",
    R"({"a":"\x"})",
    R"({"a":"\u12G4"})",
    R"({"a":"\u12"})",
    R"({"a":"\ud800"})",
    R"({"a":"\ud800x"})",
    R"({"a":"\ud800\u0041"})",
    R"({"a":"\udc00"})",
    R"({"a":01})",
    R"({"a":-01})",
    R"({"a":1.})",
    R"({"a":.5})",
    R"({"a":+1})",
    R"({"a":1e})",
    R"({"a":1e+})",
    R"({"a":-})",
    R"({"a":0x10})",
    R"({"a":NaN})",
    R"({"a":Infinity})",
    R"({"a":tru})",
    R"({"a":True})",
    R"({"a":nul})",
    R"({"a":nulll})",
    // Values nested, refused by their kind.
    R"({"a":[]})",
    R"({"a":{"b":1}})",
    R"({"a":[[[[1]]]]})",
    // Beyond a double's range: the parser's reading, or its refusal, stands.
    R"({"a":1e400})",
    R"({"a":-1e400})",
    R"({"a":1e-400})",
    // The byte order mark the parser skips.
    "\xEF\xBB\xBF{\"a\":1}",
    // Control characters and bytes that are not UTF-8 inside a string.
    "{\"a\":\"x\x01y\"}",
    "{\"a\":\"x\ty\"}",
    "{\"a\":\"\xFF\"}",
    "{\"a\":\"\xC0\x80\"}",
    "{\"a\":\"\xED\xA0\x80\"}",
    "{\"a\":\"\xF4\x90\x80\x80\"}",
    "{\"a\":\"\xE2\x82\"}",
};

TEST(FlatJsonReader, LeavesToTheGeneralParserWhatItDoesNotTake)
{
    FlatJsonReader reader;
    for (const char* line : kLeftLines) EXPECT_FALSE(reader.read(line)) << line;
    // A NUL byte between values, which a C string cannot hold.
    EXPECT_FALSE(reader.read(std::string_view("{\"a\":1\0}", 8)));
    EXPECT_FALSE(reader.read(std::string_view("{\"a\":\"\0\"}", 8)));
    // Read after a line it left, it still reads a good one.
    ASSERT_TRUE(reader.read(R"({"a":"\u0041"})"));
    EXPECT_EQ(reader.members().at(0).value.text, "A");
}

class RecordMakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_folder.file("t.dbf");
        ASSERT_TRUE(succeeded(runTool({"create", m_path, "--level", "5", "--lang", "0x57", "--fields",
                                       "NAME:C:10,AMOUNT:N:8:2,COUNT:N:3,OK:L,BORN:D,RATIO:F:12:4"})));
        m_file = dbftool::openTable(m_path, dbf::pfReadWriteOpen);
        m_codecs = std::make_unique<dbftool::ColumnCodecs>(*m_file, m_path, dbftool::codePageInUse(*m_file),
                                                           dbftool::IranSystemOption{});
        m_maker = std::make_unique<dbftool::RecordMaker>(*m_file, *m_codecs);
    }

    TempFolder m_folder;
    std::string m_path;
    std::unique_ptr<dbf::DbfFile> m_file;
    std::unique_ptr<dbftool::ColumnCodecs> m_codecs;
    std::unique_ptr<dbftool::RecordMaker> m_maker;
};

const char* const kDirectRecords[] = {
    R"({})",
    R"({"NAME":"ok","AMOUNT":1.5,"COUNT":-0,"OK":true,"BORN":"2024-02-29","RATIO":0.125})",
    R"({"RATIO":-1e-3,"BORN":null,"OK":false,"COUNT":999,"AMOUNT":-0.005,"NAME":"a \"b\" c"})",
    R"({"name":"lower","amount":1e2,"count":7.0,"ratio":12345678})",
    R"({"_recno":7,"_deleted":true,"NAME":"\u0041\u00e9"})",
    R"({"_deleted":false,"AMOUNT":12345.67,"COUNT":-99,"RATIO":-0.0})",
    R"({"AMOUNT":null,"COUNT":null,"NAME":null,"OK":null,"RATIO":null})",
    R"({"NAME":"ten chars!","AMOUNT":99999.99,"COUNT":1.5e2})",
};

TEST_F(RecordMakerTest, TheDirectWayMakesTheRecordsOfTheGeneralWay)
{
    dbftool::PreparedRecord direct, general;
    for (const char* line : kDirectRecords) {
        ASSERT_TRUE(m_maker->makeDirectly(line, direct)) << line;
        m_maker->makeByGeneralParser(line, general);
        EXPECT_EQ(std::string(direct.image.begin(), direct.image.end()),
                  std::string(general.image.begin(), general.image.end()))
            << line;
    }
}

// Lines where only the general way knows the answer: a field named twice (the last value in
// the order of the keys' text counts), and every line the table must refuse.
struct LeftRecordCase {
    const char* line;
    bool taken;  // by the general way
};

const LeftRecordCase kLeftRecords[] = {
    {R"({"COUNT":1000,"COUNT":1})", true},
    {R"({"COUNT":1,"COUNT":1000})", false},
    {R"({"count":1000,"COUNT":5})", false},
    {R"({"COUNT":5,"count":1000})", false},
    {R"({"_deleted":true,"_deleted":false})", true},
    {"\xEF\xBB\xBF{\"NAME\":\"bom\"}", true},
    {R"({"AMOUNT":1e-400})", true},
    {R"({"NAME":"ok","ZZZ":1})", false},
    {R"({"NAME":"eleven char"})", false},
    {R"({"NAME":5})", false},
    {R"({"AMOUNT":"5"})", false},
    {R"({"AMOUNT":1234567.5})", false},
    {R"({"COUNT":-1.5})", false},
    {R"({"OK":"yes"})", false},
    {R"({"BORN":"2024-02-30"})", false},
    {R"({"_deleted":1})", false},
    {R"({"NAME":"a\u0000b"})", false},
    {R"({"NAME":["a"]})", false},
};

TEST_F(RecordMakerTest, LinesOnlyTheGeneralWayAnswersAreLeftToIt)
{
    dbftool::PreparedRecord direct, general, made;
    for (const LeftRecordCase& c : kLeftRecords) {
        EXPECT_FALSE(m_maker->makeDirectly(c.line, direct)) << c.line;
        bool taken = true;
        try {
            m_maker->makeByGeneralParser(c.line, general);
        } catch (const dbftool::ToolError&) {
            taken = false;
        }
        EXPECT_EQ(taken, c.taken) << c.line;
        if (!taken) {
            EXPECT_THROW(m_maker->make(c.line, made), dbftool::ToolError) << c.line;
            continue;
        }
        m_maker->make(c.line, made);
        EXPECT_EQ(made.image, general.image) << c.line;
    }
}

}  // namespace
}  // namespace dbftool_test
