// Writing and reading comma-separated text.
#include "editor/list/csv_text.h"

#include <algorithm>

namespace editor {

namespace {

// The tab is quoted too because parseCsv may take it as the separator. Edge spaces are quoted so
// that they survive a spreadsheet's trimming.
bool needsQuotes(std::string_view field) {
    return field.find_first_of(",\"\r\n\t") != std::string_view::npos ||
           (!field.empty() && (field.front() == ' ' || field.back() == ' '));
}

// Only the first line votes, and a tie goes to the comma. For example, "a\tb,c" has one of each,
// so the separator is ','.
char separatorOf(std::string_view text) {
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    const auto tabs = std::count(firstLine.begin(), firstLine.end(), '\t');
    const auto commas = std::count(firstLine.begin(), firstLine.end(), ',');
    return tabs > commas ? '\t' : ',';
}

}  // namespace

std::string csvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        const std::string& field = fields[i];
        if (!needsQuotes(field)) {
            line += field;
            continue;
        }
        line += '"';
        for (const char c : field) {
            // An inner quote is doubled, so a"b is written as "a""b".
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

std::vector<std::vector<std::string>> parseCsv(std::string_view text) {
    // The mark is removed before the separator count so that it never joins the first field.
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    const char separator = separatorOf(text);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;      // inside a quoted field
    bool fieldBegun = false;  // the record has a field in progress (even an empty one)
    // Clearing after the move puts the moved-from string back into a known empty state.
    const auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
        fieldBegun = false;
    };
    const auto endRecord = [&] {
        endField();
        records.push_back(std::move(record));
        record.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field; a quote in mid-field is kept as a
        // literal character.
        if (c == '"' && field.empty()) {
            quoted = true;
            fieldBegun = true;
        } else if (c == separator) {
            endField();
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line ending. Line breaks inside quotes never reach this branch
            // and stay in the field.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // A blank line still ends a field, so "a\n\nb" gives [a], [""], [b].
            endRecord();
        } else {
            field += c;
            fieldBegun = true;
        }
    }
    // A last record without a line ending is closed here. After a final line ending nothing is
    // pending, so "a,b\r\n" gives one record, while "a," gives [a, ""].
    if (fieldBegun || !record.empty()) endRecord();
    return records;
}

}  // namespace editor
