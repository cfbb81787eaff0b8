// check: every finding of the list check, as a text line or a JSON object a line, as it is found.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "editor/list/list_check.h"
#include "editor/list/list_opening.h"
#include "list_tool.h"
#include "opened_list.h"

namespace listtool {

namespace {

std::string jsonLine(const editor::Finding& finding) {
    nlohmann::ordered_json line;
    line["severity"] = editor::severityName(finding.severity);
    line["row"] = finding.row ? nlohmann::ordered_json(*finding.row) : nlohmann::ordered_json(nullptr);
    line["field"] = finding.field.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(finding.field);
    line["code"] = finding.code;
    line["message"] = finding.message;
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// FILE:ROW: FIELD: SEVERITY: MESSAGE [CODE], the file being the worker file for a row's finding
// and the header file for the header's.
std::string textLine(const editor::Finding& finding, const editor::ListFiles& files) {
    const std::string& path = finding.row ? files.workerPath : files.headerPath;
    std::string line = std::filesystem::path(path).filename().string();
    if (finding.row) line += ":" + std::to_string(*finding.row);
    line += ": ";
    if (!finding.workerName.empty()) line = line.substr(0, line.size() - 2) + " (" + finding.workerName + "): ";
    if (!finding.field.empty()) line += finding.field + ": ";
    line += std::string(editor::severityName(finding.severity)) + ": " + finding.message + " [" +
            std::string(finding.code) + "]\n";
    return line;
}

}  // namespace

int runCheck(const Invocation& invocation) {
    OpenedList list(invocation.list);
    const bool json = invocation.has("--json");
    int counts[3] = {0, 0, 0};
    editor::ListCheck check(list.files(), list.layout(), editor::CheckScope::WholeList, [&](const editor::Finding& f) {
        ++counts[static_cast<int>(f.severity)];
        writeOutput(json ? jsonLine(f) : textLine(f, list.files()));
    });
    try {
        check.run();
    } catch (const ToolFailure&) {
        throw;
    } catch (const std::exception& e) {
        throw ToolFailure(e.what(), kExitUnusable);
    }
    if (!json) {
        writeOutput(std::to_string(counts[0]) + " errors, " + std::to_string(counts[1]) + " warnings, " +
                    std::to_string(counts[2]) + " notes\n");
    }
    flushOutput();
    return check.foundError() ? kExitFound : kExitOk;
}

}  // namespace listtool
