// Field objects on a dataset held in memory: values of every kind, their text with and without
// hooks, validation, and writes outside the editing states.
#include <gtest/gtest.h>

#include "dataset/boolean_field.h"
#include "dataset/data_source.h"
#include "dataset/date_time_fields.h"
#include "dataset/numeric_fields.h"
#include "dataset/string_field.h"
#include "dataset/value_text.h"
#include "event_recorder.h"
#include "memory_data_set.h"

namespace dataset_test {
namespace {

// Every test starts on the single stored row in edit state, with NAME and SMALL set and the other
// six fields null.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = std::make_unique<MemoryDataSet>(
            "T", std::vector<MemoryDataSet::Column>{{"NAME", ftString, 6},
                                                    {"SMALL", ftSmallint},
                                                    {"BIG", ftLargeint},
                                                    {"RATE", ftFloat},
                                                    {"AMOUNT", ftBCD, 8},
                                                    {"FLAG", ftBoolean},
                                                    {"DAY", ftDate},
                                                    {"STAMP", ftDateTime}});
        // Only the first two columns get values, so the rest of the row stays null.
        table->addStoredRow({std::string("\xC7\xE1\xDD"), std::int64_t{12}});
        table->open();
        table->edit();
    }
    Field& f(const char* name) { return table->fieldByName(name); }
    std::unique_ptr<MemoryDataSet> table;
};

TEST_F(FieldTest, StringBytesAndTheirTextInCodePage1256) {
    EXPECT_EQ(f("NAME").asString(), "\xC7\xE1\xDD");
    // asString returns the stored bytes, while text and displayText return them converted from
    // code page 1256.
    EXPECT_EQ(f("NAME").text(), "الف");
    EXPECT_EQ(f("NAME").displayText(), "الف");
    // setText converts the other way, so the stored bytes differ from the text that was given.
    f("NAME").setText("سلام");
    EXPECT_EQ(f("NAME").asString(), "\xD3\xE1\xC7\xE3");
    f("NAME").setAsString("ABCDEFGHIJ");  // cut to the field's size
    EXPECT_EQ(f("NAME").asString(), "ABCDEF");
    f("NAME").clear();
    // clear makes the field null, and asString on a null string field returns an empty string.
    EXPECT_TRUE(f("NAME").isNull());
    EXPECT_EQ(f("NAME").asString(), "");
    EXPECT_TRUE(isNull(f("NAME").value()));
}

TEST_F(FieldTest, TextHooksReplaceFormattingAndParsing) {
    Field& name = f("NAME");
    std::vector<bool> displayFlags;
    // The hook receives an empty text and fills it itself; the flag is false when the call comes
    // from text() and true when it comes from displayText().
    name.onGetText = [&](Field& sender, std::string& text, bool display) {
        EXPECT_TRUE(text.empty());
        displayFlags.push_back(display);
        text = "<" + sender.asString() + ">";
    };
    EXPECT_EQ(name.text(), "<\xC7\xE1\xDD>");
    EXPECT_EQ(name.displayText(), "<\xC7\xE1\xDD>");
    // The two reads above happened in that order, giving false then true.
    EXPECT_EQ(displayFlags, (std::vector<bool>{false, true}));

    // Writing text stores exactly what the input hook stores, and nothing when it stores nothing.
    name.onSetText = [](Field&, const std::string&) {};
    name.setText("ignored");
    EXPECT_EQ(name.asString(), "\xC7\xE1\xDD");
    // The hook may write the field through another setter; what that write stores is the result.
    name.onSetText = [](Field& sender, const std::string& text) { sender.setAsString(text + "!"); };
    name.setText("ok");
    EXPECT_EQ(name.asString(), "ok!");
}

TEST_F(FieldTest, NumbersFromTextWithPersianDigitsAndTheirErrors) {
    struct Case {
        const char* field;
        const char* text;
        const char* stored;  // asString afterwards, or nullptr when the write must fail
    };
    // Each case either stores a value or fails: the cases show that Persian and Arabic-Indic
    // digits are accepted, blanks around a number are trimmed, empty text stores null, a value
    // beyond the small-integer range fails, and AMOUNT keeps four decimal places but refuses five.
    const Case cases[] = {
        {"SMALL", "۱۲۳", "123"},
        {"SMALL", " -45 ", "-45"},
        {"SMALL", "٧", "7"},
        {"SMALL", "", ""},
        {"SMALL", "40000", nullptr},
        {"SMALL", "12a", nullptr},
        {"BIG", "9000000000", "9000000000"},
        {"RATE", "12.5", "12.5"},
        {"RATE", "۳٫۲۵", "3.25"},
        {"RATE", "1e3", "1000"},
        {"AMOUNT", "12.3456", "12.3456"},
        {"AMOUNT", "-0.5", "-0.5"},
        {"AMOUNT", "1.23456", nullptr},
        {"FLAG", "yes", "True"},
        {"FLAG", "F", "False"},
        {"FLAG", "maybe", nullptr},
        {"DAY", "2024-02-29", "2024-02-29"},
        {"DAY", "2023/02/29", nullptr},
        {"STAMP", "2024-03-01 13:45:10", "2024-03-01 13:45:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        Field& field = f(c.field);
        // Each case starts from null, so a failed write can be shown to leave the field unchanged.
        field.clear();
        if (c.stored == nullptr) {
            // A refused text throws DatabaseError and stores nothing.
            EXPECT_THROW(field.setText(c.text), DatabaseError);
            EXPECT_TRUE(field.isNull());
        } else {
            field.setText(c.text);
            EXPECT_EQ(field.asString(), c.stored);
            // For these cases text() matches asString, since no text hook is set on these fields.
            EXPECT_EQ(field.text(), c.stored);
        }
    }
    // The last SMALL case failed on a null field, so SMALL is still null here and asInteger reads
    // it as 0.
    EXPECT_EQ(f("SMALL").asInteger(), 0);
    f("SMALL").setAsInteger(-2);
    EXPECT_EQ(f("SMALL").asLargeInt(), -2);
    f("AMOUNT").setAsFloat(2.5);
    EXPECT_EQ(f("AMOUNT").asLargeInt(), 2);  // halves to even
    // The float reading still returns 2.5; only the integer reading rounds.
    EXPECT_DOUBLE_EQ(f("AMOUNT").asFloat(), 2.5);
    // 45351 is the serial of 2024-02-29, as the ValueText test checks; the .75 is a time of day
    // that a date field drops.
    f("DAY").setAsDateTime({45351.75});
    EXPECT_EQ(f("DAY").asDateTime().days, 45351);  // a date keeps no time
    EXPECT_EQ(f("DAY").asString(), "2024-02-29");
}

// Each read returns the Variant alternative that matches the field's kind: a 64-bit integer for
// BIG, a double for RATE, a string for NAME and a bool for FLAG.
TEST_F(FieldTest, ValuesByVariant) {
    table->setFieldValue("BIG", std::int64_t{-7});
    table->setFieldValue("RATE", 0.25);
    table->setFieldValue("NAME", std::string("xy"));
    table->setFieldValue("FLAG", true);
    EXPECT_EQ(std::get<std::int64_t>(table->fieldValue("BIG")), -7);
    EXPECT_EQ(std::get<double>(table->fieldValue("RATE")), 0.25);
    EXPECT_EQ(std::get<std::string>(table->fieldValue("NAME")), "xy");
    EXPECT_EQ(std::get<bool>(table->fieldValue("FLAG")), true);
    // An empty Variant clears the field to null.
    table->setFieldValue("BIG", Variant{});
    EXPECT_TRUE(isNull(table->fieldValue("BIG")));
}

TEST_F(FieldTest, ValidationSeesTheNewValueAndCanRefuseIt) {
    Field& small = f("SMALL");
    std::vector<std::int64_t> seen;
    // The handler sees the value being written through the field's own getters before the write is
    // kept.
    small.onValidate = [&](Field& sender) {
        seen.push_back(sender.asLargeInt());
        if (sender.asLargeInt() < 0) throw DatabaseError("negative");
    };
    small.setAsInteger(5);
    // Throwing from the validate hook refuses the write, and the field goes back to 5.
    EXPECT_THROW(small.setAsInteger(-1), DatabaseError);
    EXPECT_EQ(small.asInteger(), 5);
    // The refused value was still seen, so validation runs before the value is confirmed.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{5, -1}));
}

// A write in browse state lands in the row buffer and is reported, but nothing is stored;
// a following edit and post store it.
TEST(FieldWrites, WriteInBrowseIsKeptUntilPosted) {
    // A single integer column holding 1 in its only stored row.
    MemoryDataSet table("T", {{"DD", ftInteger}});
    table.addStoredRow({std::int64_t{1}});
    EventRecorder recorder;
    DataSource source;
    source.setDataSet(&table);
    table.open();
    // Watched after open, so the open events are not recorded.
    recorder.watch(source);
    // The dataset is in browse state here; the write is still accepted and reported.
    table.fieldByName("DD").setAsInteger(8);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"OnDataChange(DD)"}));
    EXPECT_TRUE(table.modified());
    EXPECT_EQ(table.state(), dsBrowse);
    // Record numbers start at 1, so storedValue(1, 0) reads the first column of the first stored
    // row.
    EXPECT_EQ(std::get<std::int64_t>(table.storedValue(1, 0)), 1);
    table.edit();
    // Entering edit keeps the modified buffer rather than reloading the stored row.
    EXPECT_EQ(table.fieldByName("DD").asInteger(), 8);
    table.post();
    EXPECT_EQ(std::get<std::int64_t>(table.storedValue(1, 0)), 8);
}

TEST(ValueText, DatesAndScaledNumbers) {
    // Serial day 0 is 1899-12-30; the second check shows a compact eight-digit date being
    // accepted.
    EXPECT_EQ(parseDateTime("1899-12-30"), 0.0);
    EXPECT_EQ(parseDateTime("20240229"), 45351.0);
    EXPECT_EQ(formatDate(-693593), "0001-01-01");
    // An invalid date, such as the 29th of February in a non-leap year, or an hour of 24, gives an
    // empty result instead of a value.
    EXPECT_FALSE(parseDateTime("2023-02-29"));
    EXPECT_FALSE(parseDateTime("2024-01-01 24:00"));
    // The last argument is the number of decimal places; -123450 at four places is -12.3450,
    // printed without its trailing zero.
    EXPECT_EQ(formatScaled(-123450, 4), "-12.345");
    EXPECT_EQ(formatScaled(5, 4), "0.0005");
    EXPECT_EQ(parseScaled("-12.345", 4), -123450);
    EXPECT_FALSE(parseScaled("1.2.3", 4));
    // The whole days are -1, and the .25 is taken as a time after the start of that day, giving
    // 06:00.
    EXPECT_EQ(formatDateTime(-1.25, false), "1899-12-29 06:00:00");
}

}  // namespace
}  // namespace dataset_test
