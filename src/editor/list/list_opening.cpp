// Opening a list for the command-line tool.
#include "editor/list/list_opening.h"

#include <filesystem>
#include <system_error>

#include "dataset/database_error.h"
#include "editor/list/list_pairing.h"

namespace editor {

namespace {

// The pairing's messages put the file name on a line of its own; a tool says it on one line.
std::string oneLine(std::string message) {
    for (std::size_t at = message.find("\r\n"); at != std::string::npos; at = message.find("\r\n", at))
        message.replace(at, 2, " ");
    return message;
}

}  // namespace

void openListFile(ListDocument& document, const std::string& chosenFile) {
    // Table objects take a relative folder as relative to the program's own; a path typed on a
    // command line means the working folder.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(chosenFile, error);
    const PairingOutcome outcome = pairListFiles(error ? chosenFile : absolute.string());
    switch (outcome.status) {
        case PairingStatus::ChosenFileMissing: throw ListOpenError(std::string(kChosenFileMissingMessage) + chosenFile);
        case PairingStatus::HeaderMissing:
        case PairingStatus::WorkerMissing: throw ListOpenError(oneLine(outcome.message));
        case PairingStatus::Paired: break;
    }
    document.closeListTables();
    document.openList(outcome.pair.folder, outcome.pair.headerName, outcome.pair.workerName);
}

ListFiles openListFiles(const ListDocument& document) {
    const dataset::DbfTable* header = document.headerTable();
    const dataset::DbfTable* worker = document.workerTable();
    if (header == nullptr || worker == nullptr || !header->active() || !worker->active())
        throw dataset::DatabaseError("The list is not open");
    return {header->fullFileName(), worker->fullFileName()};
}

}  // namespace editor
