// A list handed on as a spreadsheet: the XLSX read back by python3-openpyxl and the CSV by
// Python's csv module, each equal, cell for cell, to python3-dbfread's reading of the list files
// (in every layout a list comes in, a deleted worker left out); the sheets right to left, numbers
// as numbers and codes as text, the totals line the sums of the rows; a file that cannot be
// written leaves nothing behind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "codecs/code_page.h"
#include "codecs/iran_system.h"
#include "dataset/dbf_table.h"
#include "editor/list/list_export.h"
#include "editor/list/worker_row_rules.h"
#include "list_test_support.h"

namespace editor::test {
namespace {

using nlohmann::json;

const ListFieldDecl* declNamed(ListTable table, std::string_view name) {
    for (const ListFieldDecl& decl : listFieldDecls(table))
        if (decl.name == name) return &decl;
    return nullptr;
}

// The field a sheet's title stands for, by the labels the layouts declare.
std::string fieldOfTitle(ListTable table, const std::string& title) {
    for (const ListFieldDecl& decl : listFieldDecls(table))
        if (decl.label == title || decl.layout0Label == title) return std::string(decl.name);
    return "?" + title;
}

// A value of the list as a clerk reads it, from dbfread's reading: text decoded (Iran System
// fields through their codec, the rest through code page 1256) without the blanks that pad it,
// numbers in decimal, nothing for an empty value.
std::string clerkText(ListTable table, const std::string& field, const json& value) {
    if (value.is_null()) return {};
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    std::string bytes = std::string(trimBlanks(latin1Bytes(value.get<std::string>())));
    const ListFieldDecl* decl = declNamed(table, field);
    if (decl != nullptr && decl->iranSystem) return codecs::iranSystemToUnicode(bytes);
    return codecs::decodeCodePage(bytes, 1256);
}

// A sheet's cell as text: numbers in decimal (whole numbers), text as it is, nothing for none.
std::string cellText(const json& cell) {
    if (cell.is_null()) return {};
    if (cell.is_number()) return std::to_string(static_cast<long long>(cell.get<double>()));
    return cell.get<std::string>();
}

json readList(const TempFolder& folder) {
    return json::parse(runPythonScript("editor/read_list_files.py", {folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF"}));
}

json readSheets(const std::string& kind, const std::string& path) {
    return json::parse(runPythonScript("editor/list/read_sheet_files.py", {kind, path}));
}

// Every worker of the list is a row of the sheet, in order, its cells what the files hold; every
// column of the file that the layouts know is a column of the sheet. Answers the fields of the
// sheet's columns.
std::vector<std::string> expectWorkersAsRead(const json& rows, const json& list, bool numbersAsNumbers,
                                             const std::string& shape) {
    std::vector<std::string> fields;
    for (const json& title : rows.at(0)) fields.push_back(fieldOfTitle(ListTable::Worker, cellText(title)));
    const json& workers = list.at("workers");
    for (const auto& [name, value] : workers.at(0).items()) {
        if (declNamed(ListTable::Worker, name) != nullptr)
            EXPECT_EQ(std::count(fields.begin(), fields.end(), name), 1) << shape << ": " << name;
    }
    for (std::size_t r = 0; r < workers.size(); ++r) {
        const json& row = rows.at(r + 1);
        if (row.size() != fields.size()) {
            ADD_FAILURE() << shape << " row " << r + 1 << " has " << row.size() << " cells";
            break;
        }
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const json& stored = workers[r].at(fields[c]);
            EXPECT_EQ(cellText(row[c]), clerkText(ListTable::Worker, fields[c], stored))
                << shape << " row " << r + 1 << " " << fields[c];
            if (!numbersAsNumbers || stored.is_null()) continue;
            // Numbers stay numbers; codes and dates stay text with their leading zeros.
            if (stored.is_number_integer()) EXPECT_TRUE(row[c].is_number()) << shape << " " << fields[c];
            if (fields[c] == "PER_NATCOD" || fields[c] == "DSW_BDATE") EXPECT_TRUE(row[c].is_string()) << fields[c];
        }
    }
    return fields;
}

struct Shape {
    const char* name;
    SampleListOptions options;
};
const Shape kShapes[] = {
    {"layout 1", {.workers = 9, .seed = 3}},
    {"layout 0", {.layout = ListLayout::Layout0, .workers = 6, .seed = 4}},
    {"template 1403", {.columns = ListColumns::Template1403, .workers = 8, .seed = 5, .year = 1404, .month = 2}},
    {"insurer program", {.columns = ListColumns::InsurerProgram, .workers = 7, .seed = 6, .year = 1403, .month = 12}},
};

ListFiles filesIn(const TempFolder& folder) { return {folder.file("DSKKAR00.DBF"), folder.file("DSKWOR00.DBF")}; }

// A worker marked deleted (not yet packed) is no worker of the list.
void markOneDeleted(const TempFolder& folder) {
    dataset::DbfTable table("workers");
    table.setFilePath(folder.folder());
    table.setTableName("DSKWOR00.DBF");
    table.open();
    table.moveBy(2);
    table.deleteRecord();
    table.close();
}

TEST(ListExport, XlsxReadsBackAsTheListFilesDo) {
    for (const Shape& shape : kShapes) {
        TempFolder folder;
        writeSampleList(folder.folder(), shape.options);
        markOneDeleted(folder);
        const std::string path = folder.file("list.xlsx");
        exportListXlsx(filesIn(folder), shape.options.layout, path);

        const json list = readList(folder);
        ASSERT_EQ(list.at("deleted_workers"), 1) << shape.name;
        const json book = readSheets("xlsx", path);
        ASSERT_EQ(book.at("sheets").size(), 2u) << shape.name;
        const json& workers = book["sheets"][0];
        const json& header = book["sheets"][1];
        EXPECT_EQ(workers.at("name"), kWorkersSheetTitle);
        EXPECT_EQ(header.at("name"), kHeaderSheetTitle);
        EXPECT_TRUE(workers.at("rightToLeft")) << shape.name;
        EXPECT_TRUE(header.at("rightToLeft")) << shape.name;

        const json& rows = workers.at("rows");
        const std::size_t count = list.at("workers").size();
        ASSERT_EQ(rows.size(), count + 2) << shape.name << ": titles, workers, totals";
        const std::vector<std::string> fields = expectWorkersAsRead(rows, list, true, shape.name);

        // The totals line: the sum of each column of days and amounts, as a formula too.
        const json& totals = rows.back();
        EXPECT_EQ(cellText(totals[0]), kTotalsTitle);
        int summed = 0;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const bool amount = fields[c] == "DSW_DD" || fields[c] == "DSW_ROOZ" || fields[c] == "DSW_MAH" ||
                                fields[c] == "DSW_MAZ" || fields[c] == "DSW_MASH" || fields[c] == "DSW_TOTL" ||
                                fields[c] == "DSW_BIME" || fields[c] == "DSW_INC" || fields[c] == "DSW_SPOUSE" ||
                                fields[c] == "DSW_BIME20";
            if (!amount) {
                if (c > 0) EXPECT_TRUE(totals[c].is_null()) << shape.name << " " << fields[c];
                continue;
            }
            long long sum = 0;
            for (const json& worker : list["workers"]) {
                const std::string text = clerkText(ListTable::Worker, fields[c], worker[fields[c]]);
                sum += text.empty() ? 0 : std::stoll(text);
            }
            EXPECT_EQ(totals[c], sum) << shape.name << " " << fields[c];
            ++summed;
        }
        EXPECT_GE(summed, 7) << shape.name;
        EXPECT_EQ(workers.at("formulas").size(), static_cast<std::size_t>(summed)) << shape.name;
        for (const auto& [cell, formula] : workers["formulas"].items())
            EXPECT_EQ(formula.get<std::string>().rfind("=SUM(", 0), 0u) << cell;

        // The header's fields on the second sheet, label beside value.
        const json& stored = list.at("header").at(0);
        const json& items = header.at("rows");
        std::map<std::string, int> seen;
        for (const json& item : items) {
            const std::string field = fieldOfTitle(ListTable::Header, cellText(item[0]));
            ++seen[field];
            ASSERT_TRUE(stored.contains(field)) << shape.name << " " << field;
            EXPECT_EQ(cellText(item[1]), clerkText(ListTable::Header, field, stored[field])) << shape.name << " " << field;
        }
        for (const auto& [name, value] : stored.items())
            if (declNamed(ListTable::Header, name) != nullptr) EXPECT_EQ(seen[name], 1) << shape.name << " " << name;
    }
}

TEST(ListExport, CsvReadsBackAsTheListFilesDo) {
    for (const Shape& shape : kShapes) {
        TempFolder folder;
        writeSampleList(folder.folder(), shape.options);
        markOneDeleted(folder);
        const std::string path = folder.file("list.csv");
        exportListCsv(filesIn(folder), shape.options.layout, path);

        const json sheet = readSheets("csv", path);
        EXPECT_TRUE(sheet.at("bom")) << "spreadsheet programs take the file as UTF-8 by it";
        EXPECT_TRUE(sheet.at("crlf"));
        const json list = readList(folder);
        ASSERT_EQ(sheet.at("rows").size(), list.at("workers").size() + 1) << shape.name << ": titles, workers";
        expectWorkersAsRead(sheet["rows"], list, false, shape.name);
    }
}

// Names with a comma or a quote, which the CSV must enclose.
TEST(ListExport, CsvEnclosesWhatWouldSplitAField) {
    TempFolder folder;
    ListContents list = generateSampleList({.workers = 2, .seed = 8});
    list.workers[0]["DSW_OCP"] = codecs::unicodeToIranSystem("كارگر، ساده");
    list.workers[1]["DSW_IDNO"] = std::string("12,\"3\"");
    setHeaderTotals(list);
    writeListFiles(folder.folder(), {}, list.header, list.workers);
    const std::string path = folder.file("list.csv");
    exportListCsv(filesIn(folder), ListLayout::Layout1, path);
    expectWorkersAsRead(readSheets("csv", path).at("rows"), readList(folder), false, "quoted");
}

TEST(ListExport, AFileThatCannotBeWrittenIsSaidAndLeftOut) {
    TempFolder folder;
    writeSampleList(folder.folder(), {.workers = 3});
    const std::string missing = folder.file("no-such-folder/list");
    for (const char* extension : {".csv", ".xlsx"}) {
        try {
            exportList(filesIn(folder), ListLayout::Layout1, missing + extension);
            ADD_FAILURE() << extension;
        } catch (const ListExportError& e) {
            EXPECT_NE(std::string(e.what()).find(missing + extension), std::string::npos) << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(missing + extension));
    }
    EXPECT_THROW(exportList(filesIn(folder), ListLayout::Layout1, folder.file("list.ods")), ListExportError);
    EXPECT_EQ(exportFormatOf("A.CSV"), ExportFormat::Csv);
    EXPECT_EQ(exportFormatOf("b.XlsX"), ExportFormat::Xlsx);
}

}  // namespace
}  // namespace editor::test
