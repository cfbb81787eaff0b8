// Rows, edits and expected orders for the index tests.
#include "index_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace dbf::index::test {

// "" and both "Smith" and "smith" give blank and case-differing keys. One draw in ten gives an
// amount of zero, and the others range from -5000.00 to 99999.99 in cents. Days stop at 28, so any
// month and year give a valid date.
Person randomPerson(std::mt19937& random)
{
    static const char* const kNames[] = {"Smith", "Ahmadi", "Karimi", "smith", "Zand", "Rahimi", "Babak", "Ali", "",
                                         "Mohammadi"};
    static const char* const kCities[] = {"Tehran", "Shiraz", "Tabriz", "Qom"};
    std::uniform_int_distribution<int> name(0, 9), city(0, 3), cents(-500000, 9999999), year(1950, 2030),
        month(1, 12), day(1, 28), flag(0, 1), zero(0, 9);
    Person p;
    p.name = kNames[name(random)];
    p.city = kCities[city(random)];
    p.amount = zero(random) == 0 ? 0.0 : cents(random) / 100.0;
    p.born = {year(random), month(random), day(random)};
    p.active = flag(random) == 1;
    return p;
}

// The order must follow kPeople: NAME, CITY, AMOUNT, BORN, ACTIVE.
std::vector<FieldValue> personValues(const Person& p)
{
    return {p.name, p.city, p.amount, p.born, p.active};
}

Person readPerson(DbfFile& table, int recNo)
{
    const std::vector<FieldValue> values = recordValues(table, recNo);
    Person p;
    if (const auto* s = std::get_if<std::string>(&values[0])) p.name = *s;
    if (const auto* s = std::get_if<std::string>(&values[1])) p.city = *s;
    if (const auto* d = std::get_if<double>(&values[2])) p.amount = *d;
    // AMOUNT may come back as a double or as an integer, so both are read.
    if (const auto* i = std::get_if<std::int64_t>(&values[2])) p.amount = static_cast<double>(*i);
    if (const auto* d = std::get_if<CalendarDate>(&values[3])) p.born = *d;
    if (const auto* b = std::get_if<bool>(&values[4])) p.active = *b;
    return p;
}

int appendPerson(DbfFile& table, const Person& person) { return appendValues(table, personValues(person)); }

// The buffer is sized to recordSize and filled with the current record before lockRecord. The new
// field values are written into that same buffer between lockRecord and unlockRecord.
void rewritePerson(DbfFile& table, int recNo, const Person& person)
{
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    table.readRecord(recNo, image.data());
    table.lockRecord(recNo, image.data(), true);
    const std::vector<FieldValue> values = personValues(person);
    for (std::size_t i = 0; i < values.size(); ++i) writeFieldValue(table, static_cast<int>(i), values[i], image.data());
    table.unlockRecord(recNo, image.data());
}

void markDeleted(DbfFile& table, int recNo, bool deleted)
{
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    table.readRecord(recNo, image.data());
    table.lockRecord(recNo, image.data(), true);
    // Byte 0 of the record image is the deletion mark: '*' for deleted, a blank for live. It is
    // set before recordDeleted or recordRecalled is called with the image.
    image[0] = deleted ? '*' : ' ';
    if (deleted) table.recordDeleted(recNo, image.data());
    else table.recordRecalled(recNo, image.data());
    table.unlockRecord(recNo, image.data());
}

bool isDeleted(DbfFile& table, int recNo)
{
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    table.readRecord(recNo, image.data());
    return image[0] == '*';
}

std::vector<std::uint32_t> walk(TagCursor& cursor)
{
    std::vector<std::uint32_t> result;
    cursor.first();
    while (cursor.next()) result.push_back(cursor.recNo());
    return result;
}

std::vector<std::uint32_t> walkBackwards(TagCursor& cursor)
{
    std::vector<std::uint32_t> result;
    cursor.last();
    while (cursor.prior()) result.push_back(cursor.recNo());
    // Reversing the backward walk makes it directly comparable with the forward walk.
    std::reverse(result.begin(), result.end());
    return result;
}

std::vector<std::uint32_t> sortedRecords(DbfFile& table, const std::function<bool(const Person&, const Person&)>& less)
{
    std::vector<std::pair<Person, std::uint32_t>> rows;
    for (int r = 1; r <= table.recordCount(); ++r) rows.emplace_back(readPerson(table, r), static_cast<std::uint32_t>(r));
    // Rows are pushed in record-number order and stable_sort keeps equal rows in that order. For
    // example, records 3 and 9 with equal values give …, 3, 9, ….
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    std::vector<std::uint32_t> result;
    for (const auto& row : rows) result.push_back(row.second);
    return result;
}

std::string readFileBytes(const std::string& path) { return readFile(path); }

std::string padded(std::string text, std::size_t width)
{
    // resize cuts or fills with blanks: padded("Qom", 8) gives "Qom     ", and padded("Tabriz", 4)
    // gives "Tabr".
    text.resize(width, ' ');
    return text;
}

namespace {

struct Run {
    // The status stays -1 when popen fails or the child does not exit normally.
    int status = -1;
    std::string output;
};

Run run(const std::string& command)
{
    Run result;
    // stderr is merged into the output so that a failing command's messages reach the EXPECT
    // message.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes make the shell pass the script as one argument and leave $ARGV and $i unexpanded.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// The status is 0 only when perl can load XBase::Index.
bool havePerlXBase() { return run("perl -MXBase::Index -e 1").status == 0; }

std::vector<std::uint32_t> perlOrder(const std::string& indexFile, const std::string& tag)
{
    // With a tag, the tag name is passed as $ARGV[1] and selected with tag => $ARGV[1]. Each fetch
    // yields a key and a record number, and the script prints only the record number, one per
    // line.
    const std::string script =
        "use XBase::Index; "
        "my $i = XBase::Index->new($ARGV[0]" + std::string(tag.empty() ? "" : ", tag => $ARGV[1]") +
        ") or die XBase::Index->errstr; $i->prepare_select; "
        "while (my ($k, $v) = $i->fetch) { print \"$v\\n\"; }";
    const Run r = run("perl -e " + quoted(script) + " " + quoted(indexFile) + (tag.empty() ? "" : " " + tag));
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::uint32_t> order;
    std::istringstream lines(r.output);
    // Each output line is parsed as a record number, in the order Perl fetched it.
    for (std::string line; std::getline(lines, line);) order.push_back(static_cast<std::uint32_t>(std::stoul(line)));
    return order;
}

}  // namespace dbf::index::test
