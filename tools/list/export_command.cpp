// export: the list's workers as a CSV or XLSX file, the format chosen by the file's extension.
#include "editor/list/list_export.h"
#include "list_tool.h"
#include "opened_list.h"

namespace listtool {

int runExport(const Invocation& invocation) {
    const std::string& out = invocation.operands[1];
    editor::ExportFormat format;
    try {
        format = editor::exportFormatOf(out);
    } catch (const editor::ListExportError& e) {
        throw UsageError(e.what());
    }
    OpenedList list(invocation.list);
    try {
        if (format == editor::ExportFormat::Csv) editor::exportListCsv(list.files(), list.layout(), out);
        else editor::exportListXlsx(list.files(), list.layout(), out);
    } catch (const std::exception& e) {
        throw ToolFailure(e.what(), kExitFound);
    }
    return kExitOk;
}

}  // namespace listtool
