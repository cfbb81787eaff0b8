// Small dBase III tables written byte by byte for the dataset tests (in a temporary folder that
// goes away with the test), so that what the table object reads is known independently of the
// engine that reads it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace dataset_test {

struct TestColumn {
    std::string name;
    char type;  // 'C', 'N', 'L', 'D'
    int size;
    int decimals = 0;
};

struct TestRow {
    std::vector<std::string> values;  // field text as stored (padded by the writer)
    bool deleted = false;
};

// Writes a dBase III table (version byte 0x03) with the given language-driver byte.
void writeDbf(const std::filesystem::path& path, const std::vector<TestColumn>& columns,
              const std::vector<TestRow>& rows, unsigned char languageId = 0);

// The stored text of every field of every record, trailing blanks kept, with the deletion flag
// first ("*" or " "), read straight from the file's bytes.
std::vector<std::string> readDbfRecords(const std::filesystem::path& path);

using test_support::TempFolder;

}  // namespace dataset_test
