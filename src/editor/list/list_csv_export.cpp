// The list as CSV: its titles line, then one line a worker with every cell as plain text.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editor/list/csv_text.h"
#include "editor/list/export_file.h"
#include "editor/list/list_export.h"
#include "editor/list/list_sheet.h"

namespace editor {

namespace {

// errno is read when this is called, so it must be called right after the call that failed.
std::string cannotWrite(const std::string& path) {
    return "فايل «" + path + "» نوشته نشد: " + std::strerror(errno);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ExportFormat exportFormatOf(std::string_view path) {
    // The extension is taken after the last dot of the whole path. "LIST.CSV" is lowercased and
    // gives Csv, while "a.b/list" gives "b/list" and is refused, as is a path with no dot.
    const std::size_t dot = path.rfind('.');
    std::string extension(dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "csv") return ExportFormat::Csv;
    if (extension == "xlsx") return ExportFormat::Xlsx;
    throw ListExportError("فايل «" + std::string(path) + "» نه .csv است نه .xlsx");
}

void exportList(const ListFiles& files, ListLayout layout, const std::string& path) {
    switch (exportFormatOf(path)) {
        case ExportFormat::Csv: exportListCsv(files, layout, path); return;
        case ExportFormat::Xlsx: exportListXlsx(files, layout, path); return;
    }
}

void exportListCsv(const ListFiles& files, ListLayout layout, const std::string& path) {
    ListSheet sheet(files, layout);
    removedOnFailure(path, [&] {
        // The file is opened in binary mode, so the lines from csvLine are written byte for byte,
        // with no newline translation.
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
        if (!file) throw ListExportError(cannotWrite(path));
        const auto write = [&](std::string_view text) {
            // A short write fails the whole export at once.
            if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
                throw ListExportError(cannotWrite(path));
        };
        write(kUtf8ByteOrderMark);
        std::vector<std::string> fields;
        for (const SheetColumn& column : sheet.columns()) fields.emplace_back(column.title);
        write(csvLine(fields));
        std::vector<SheetCell> cells;
        while (sheet.nextRow(cells)) {
            fields.clear();
            for (const SheetCell& cell : cells) fields.push_back(cell.plainText());
            write(csvLine(fields));
        }
        // release comes first so the unique_ptr does not close the file a second time. Buffered
        // data is written at close and can fail there. On an earlier throw, the unique_ptr closes
        // the file without checking.
        if (std::fclose(file.release()) != 0) throw ListExportError(cannotWrite(path));
    });
}

}  // namespace editor
