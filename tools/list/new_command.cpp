// new: a list started from nothing in FOLDER (made when missing), as the insurer's template is
// laid out, with the workshop's header row and no worker; the two files written are named on
// standard output.
#include <charconv>

#include "codecs/persian_digits.h"
#include "editor/list/new_list.h"
#include "list_tool.h"

namespace listtool {

namespace {

int wholeNumber(const Invocation& invocation, std::string_view option) {
    const std::string text = codecs::foldPersianDigits(invocation.required(option));
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError(std::string(option) + " needs a whole number, not \"" + text + "\"");
    return value;
}

}  // namespace

int runNew(const Invocation& invocation) {
    editor::WorkshopDetails details;
    details.workshopId = invocation.required("--workshop");
    details.year = wholeNumber(invocation, "--year");
    details.month = wholeNumber(invocation, "--month");
    details.name = invocation.value("--name").value_or("");
    details.employer = invocation.value("--employer").value_or("");
    details.address = invocation.value("--address").value_or("");
    details.listNumber = invocation.value("--list-no").value_or("");
    editor::ListFiles files;
    try {
        files = editor::createNewList(invocation.list, details);
    } catch (const std::exception& e) {
        throw ToolFailure(e.what(), kExitFound);
    }
    writeOutput(files.headerPath + "\n" + files.workerPath + "\n");
    flushOutput();
    return kExitOk;
}

}  // namespace listtool
