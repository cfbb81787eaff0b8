// The table the index tests work on, rows of random values for it, and the index order the
// tests expect, computed from the rows' typed values (not from index keys).
#pragma once

#include "../table_test_support.h"
#include "../test_support.h"
#include "dbf/dbf_file.h"
#include "dbf/index/tag_cursor.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace dbf::index::test {

using namespace dbf::test;

// NAME C12, CITY C8, AMOUNT N10.2, BORN D, ACTIVE L.
const std::vector<FieldSpec> kPeople = {
    {"NAME", 'C', 12}, {"CITY", 'C', 8}, {"AMOUNT", 'N', 10, 2}, {"BORN", 'D', 8}, {"ACTIVE", 'L', 1}};

struct Person {
    std::string name;
    std::string city;
    double amount = 0;
    CalendarDate born;
    bool active = false;
};

// Names from a small set, so that keys repeat; amounts with negatives and zero.
Person randomPerson(std::mt19937& random);
std::vector<FieldValue> personValues(const Person& person);
Person readPerson(DbfFile& table, int recNo);
int appendPerson(DbfFile& table, const Person& person);
// Rewrites record recNo through the record lock, as the dataset posts an edit.
void rewritePerson(DbfFile& table, int recNo, const Person& person);
// Sets or clears the deletion mark through the record lock, telling the indexes.
void markDeleted(DbfFile& table, int recNo, bool deleted);
bool isDeleted(DbfFile& table, int recNo);

// The record numbers of the index in its order.
std::vector<std::uint32_t> walk(TagCursor& cursor);
std::vector<std::uint32_t> walkBackwards(TagCursor& cursor);
// The record numbers of the table sorted by `less` over the rows (ties by record number).
std::vector<std::uint32_t> sortedRecords(DbfFile& table,
                                         const std::function<bool(const Person&, const Person&)>& less);

std::string readFileBytes(const std::string& path);
// Text cut or filled with blanks to width, as a character field or key holds it.
std::string padded(std::string text, std::size_t width);

// Whether the Perl XBase reader (libdbd-xbase-perl) is there.
bool havePerlXBase();
// The record numbers the Perl XBase reader fetches from an index file (a tag of an .mdx file
// when tag is given), in its order; a failure of the reader fails the test.
std::vector<std::uint32_t> perlOrder(const std::string& indexFile, const std::string& tag = "");

}  // namespace dbf::index::test
