// A second program for the interoperability tests: writes and reads .ndx files through the
// xbase64 library (Debian libxbase64-dev), so that the tests can open index files another
// program wrote and hand back to it the files we maintained.
//
//   xbase64_ndx_peer create TABLE FILE=EXPRESSION...   creates the .ndx files over the table's rows
//                                                     ("FILE=EXPRESSION=unique" for a unique one),
//                                                     then applies the rows on standard input
//   xbase64_ndx_peer write TABLE FILE...               opens the .ndx files and applies the rows
//   xbase64_ndx_peer check TABLE FILE...               per file: "FILE integrity CODE" from the
//                                                     library's own checker, then
//                                                     "FILE order R1 R2 ..." in its key order
//
// A row on standard input is "+" (append) or a record number (rewrite), then the field values
// in field order, all separated by "|". The library keeps every open index in step.
#include <xbase64/xbase64.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

// On 64-bit Linux the library's xbLong is 8 bytes wide, and its readers of 4-byte file numbers
// fill only the low half of their 8-byte result, leaving stack bytes in the high half: record
// counts, page numbers and record numbers read back from its own files come out wrong, and its
// own index checker rejects sound files. Calls from the library to these two readers bind to
// the program's definitions first, so defining them here gives it sound readers; nothing of
// what it writes changes.
xbLong xbXBase::GetLong(const char* p)
{
    std::int32_t value = 0;
    std::memcpy(&value, p, sizeof value);
    return value;
}

xbULong xbXBase::GetULong(const char* p)
{
    std::uint32_t value = 0;
    std::memcpy(&value, p, sizeof value);
    return value;
}

namespace {

int fail(xbXBase& base, const std::string& what, xbShort code)
{
    std::cerr << what << ": " << base.GetErrorMessage(code) << " (" << code << ")\n";
    return 2;
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    if (!line.empty() && line.back() == '|') parts.emplace_back();
    return parts;
}

int applyRows(xbXBase& base, xbDbf& table)
{
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty()) continue;
        const std::vector<std::string> parts = split(line);
        if (static_cast<long>(parts.size()) != table.FieldCount() + 1) {
            std::cerr << "row \"" << line << "\" does not have " << table.FieldCount() << " fields\n";
            return 2;
        }
        xbShort rc = XB_NO_ERROR;
        const bool append = parts[0] == "+";
        if (append) {
            table.BlankRecord();
        } else if ((rc = table.GetRecord(std::stoul(parts[0]))) != XB_NO_ERROR) {
            return fail(base, "reading record " + parts[0], rc);
        }
        for (std::size_t i = 1; i < parts.size(); ++i)
            if ((rc = table.PutField(static_cast<xbShort>(i - 1), parts[i].c_str())) != XB_NO_ERROR)
                return fail(base, "field value \"" + parts[i] + "\"", rc);
        rc = append ? table.AppendRecord() : table.PutRecord();
        if (rc != XB_NO_ERROR) return fail(base, append ? "appending" : "rewriting record " + parts[0], rc);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: xbase64_ndx_peer create|write|check TABLE INDEX...\n";
        return 2;
    }
    // A file the library cannot cope with can send it round in circles; a test then fails
    // instead of waiting.
    ::alarm(60);
    const std::string command = argv[1];
    xbXBase base;
    xbDbf table(&base);
    xbShort rc = table.OpenDatabase(argv[2]);
    if (rc != XB_NO_ERROR) return fail(base, std::string("opening ") + argv[2], rc);

    std::vector<std::unique_ptr<xbNdx>> indexes;
    std::vector<std::string> names;
    for (int i = 3; i < argc; ++i) {
        std::string name = argv[i];
        auto index = std::make_unique<xbNdx>(&table);
        if (command == "create") {
            const std::size_t equals = name.find('=');
            if (equals == std::string::npos) {
                std::cerr << "create needs FILE=EXPRESSION, not \"" << name << "\"\n";
                return 2;
            }
            std::string expression = name.substr(equals + 1);
            name.resize(equals);
            const std::string uniqueMark = "=unique";
            const bool unique = expression.size() > uniqueMark.size() &&
                                expression.compare(expression.size() - uniqueMark.size(), uniqueMark.size(), uniqueMark) == 0;
            if (unique) expression.resize(expression.size() - uniqueMark.size());
            if ((rc = index->CreateIndex(name.c_str(), expression.c_str(), unique ? XB_UNIQUE : XB_NOT_UNIQUE,
                                         XB_OVERLAY)) != XB_NO_ERROR)
                return fail(base, "creating " + name, rc);
            if ((rc = index->ReIndex()) != XB_NO_ERROR) return fail(base, "filling " + name, rc);
        } else if ((rc = index->OpenIndex(name.c_str())) != XB_NO_ERROR) {
            return fail(base, "opening " + name, rc);
        }
        names.push_back(name);
        indexes.push_back(std::move(index));
    }

    int status = 0;
    if (command == "create" || command == "write") {
        status = applyRows(base, table);
    } else if (command == "check") {
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            xbNdx& index = *indexes[i];
            const xbShort integrity = index.CheckIndexIntegrity(0);
            std::cout << names[i] << " integrity " << integrity << "\n" << names[i] << " order";
            for (rc = index.GetFirstKey(); rc == XB_NO_ERROR; rc = index.GetNextKey())
                std::cout << ' ' << index.GetCurDbfRec();
            std::cout << "\n";
            if (rc != XB_EOF) return fail(base, "reading " + names[i] + " in key order", rc);
        }
    } else {
        std::cerr << "unknown command \"" << command << "\"\n";
        status = 2;
    }
    table.CloseDatabase();
    return status;
}
