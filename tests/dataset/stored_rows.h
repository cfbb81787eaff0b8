// The rows of a worker-layout table (NAME C(10), DD N(4), AMOUNT N(12)) read straight from the
// file's bytes, and the orders an index over them must give, for checking index order against
// the file without the engine that keeps the index.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf_test_files.h"

namespace dataset_test {

struct StoredRow {
    int recNo;
    bool deleted;
    std::string name;
    long dd;
    long amount;
};

inline std::vector<StoredRow> storedRows(const std::filesystem::path& path) {
    std::vector<StoredRow> rows;
    int recNo = 0;
    for (const std::string& record : readDbfRecords(path)) {
        std::string name = record.substr(1, 10);
        name.erase(name.find_last_not_of(' ') + 1);
        rows.push_back({++recNo, record[0] == '*', name, std::stol(record.substr(11, 4)), std::stol(record.substr(15, 12))});
    }
    return rows;
}

// The numbers of the rows that `keep` lets in (by default the live ones), sorted by a key of
// the row, ties in record order.
template <typename Key, typename Keep>
std::vector<int> sortedRows(const std::filesystem::path& path, Key key, Keep keep) {
    std::vector<StoredRow> rows = storedRows(path);
    std::erase_if(rows, [&](const StoredRow& row) { return !keep(row); });
    std::stable_sort(rows.begin(), rows.end(), [&](const StoredRow& a, const StoredRow& b) { return key(a) < key(b); });
    std::vector<int> numbers;
    for (const StoredRow& row : rows) numbers.push_back(row.recNo);
    return numbers;
}

template <typename Key>
std::vector<int> sortedLiveRows(const std::filesystem::path& path, Key key) {
    return sortedRows(path, key, [](const StoredRow& row) { return !row.deleted; });
}

// NAME as a character key holds it: padded to the field's width.
inline std::string byName(const StoredRow& row) {
    std::string padded = row.name;
    padded.resize(10, ' ');
    return padded;
}

}  // namespace dataset_test
