// Deriving the partner of a list file and checking that both files are there.
#include "editor/list/list_pairing.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace editor {

namespace {

constexpr std::string_view kWorkerStem = "DSKWOR";
constexpr std::string_view kHeaderStem = "DSKKAR";

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

// Offset of the first occurrence of the (upper-case ASCII) stem from pos, letter case ignored.
// Bytes of multi-byte UTF-8 characters never match ASCII letters, so searching bytes is safe.
std::size_t findStem(std::string_view text, std::string_view stem, std::size_t pos) {
    for (std::size_t i = pos; i + stem.size() <= text.size(); ++i)
        if (equalsIgnoringCase(text.substr(i, stem.size()), stem)) return i;
    return std::string_view::npos;
}

std::string replaceStem(std::string_view name, std::string_view stem, std::string_view replacement) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = findStem(name, stem, 0); at != std::string_view::npos; at = findStem(name, stem, from)) {
        out.append(name.substr(from, at - from)).append(replacement);
        from = at + stem.size();
    }
    out.append(name.substr(from));
    return out;
}

bool isFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// The name under which a file of this name (letter case ignored) is in the folder, if any; the
// exact spelling wins, else the first match in name order.
std::optional<std::string> nameOnDisk(const std::string& folder, const std::string& name) {
    if (isFile(std::filesystem::path(folder + name))) return name;
    std::vector<std::string> matches;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalsIgnoringCase(entry, name) && isFile(it->path())) matches.push_back(entry);
    }
    if (matches.empty()) return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

ListFileNames deriveListFileNames(std::string_view bareName) {
    if (findStem(bareName, kWorkerStem, 0) != std::string_view::npos)
        return {replaceStem(bareName, kWorkerStem, kHeaderStem), std::string(bareName)};
    return {std::string(bareName), replaceStem(bareName, kHeaderStem, kWorkerStem)};
}

bool namesListFile(std::string_view bareName) {
    return findStem(bareName, kWorkerStem, 0) != std::string_view::npos ||
           findStem(bareName, kHeaderStem, 0) != std::string_view::npos;
}

PairingOutcome pairListFiles(const std::string& listFileName) {
    PairingOutcome outcome;
    if (!isFile(std::filesystem::path(listFileName))) return outcome;

    const std::size_t slash = listFileName.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : listFileName.substr(0, slash + 1);
    const std::string bareName = listFileName.substr(folder.size());
    const ListFileNames names = deriveListFileNames(bareName);

    const std::optional<std::string> header = nameOnDisk(folder, names.headerName);
    if (!header) {
        outcome.status = PairingStatus::HeaderMissing;
        outcome.message = std::string(kHeaderMissingMessage) + names.headerName;
        return outcome;
    }
    const std::optional<std::string> worker = nameOnDisk(folder, names.workerName);
    if (!worker) {
        outcome.status = PairingStatus::WorkerMissing;
        outcome.message = std::string(kWorkerMissingMessage) + names.workerName;
        return outcome;
    }
    outcome.status = PairingStatus::Paired;
    outcome.pair = {folder, *header, *worker};
    return outcome;
}

}  // namespace editor
