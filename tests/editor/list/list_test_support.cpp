// The list tests' shared parts.
#include "list_test_support.h"

#include <array>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "codecs/utf8.h"

namespace editor::test {

// Each grid call is appended to calls as one line of text, in the order the document makes it, so
// a test can compare the whole sequence with a vector of strings such as "worker-column DSW_BDATE
// shown" or "focus DSW_DD".
void GridRecorder::setWorkerColumnVisible(std::string_view fieldName, bool visible) {
    calls.push_back("worker-column " + std::string(fieldName) + (visible ? " shown" : " hidden"));
}

void GridRecorder::setHeaderRowVisible(std::string_view fieldName, bool visible) {
    calls.push_back("header-row " + std::string(fieldName) + (visible ? " shown" : " hidden"));
}

void GridRecorder::focusWorkerColumn(std::string_view fieldName) {
    calls.push_back("focus " + std::string(fieldName));
}

// The base class is given the path in the TARNWELL_LIST_PEER build definition, so each PeerProcess
// starts its own list_peer and talks to it one line at a time.
PeerProcess::PeerProcess() : test_support::PeerProcess(TARNWELL_LIST_PEER) {}

namespace {

// Wraps text in single quotes for the shell; each quote inside becomes '\'' (close, escaped quote,
// reopen), so it's turns into 'it'\''s' and paths with spaces or Persian names pass as one
// argument.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'') result += "'\\''";
        else result += c;
    }
    return result + "'";
}

std::string run(const std::string& command) {
    // Standard error is joined to the output with 2>&1, so a Python traceback ends up in the
    // returned text and fails the caller's comparison where it can be read; the unique_ptr runs
    // pclose when it goes out of scope, which waits for the command to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    std::array<char, 4096> buffer{};
    // Output is read until fread returns 0; then every trailing newline is dropped, so a one-line
    // answer compares equal to "consistent" without its '\n'.
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) output.append(buffer.data(), n);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

// The trailing space lets the quoted script path be appended directly.
const std::string kPython = "/usr/bin/python3 ";
const std::string kChecker = std::string(TARNWELL_SOURCE_DIR) + "/tests/editor/list/check_list_totals.py";

}  // namespace

// Folder and file names are joined with a plain +, so folder must end in a separator, as
// TempFolder::folder() and fixtureFolder() do.
std::string checkTotalsIndependently(const std::string& folder, long long expectedBic, const std::string& headerName,
                                     const std::string& workerName) {
    return run(kPython + quoted(kChecker) + " totals " + quoted(folder + headerName) + " " +
               quoted(folder + workerName) + " " + std::to_string(expectedBic));
}

// The before and after folders are each joined to the file names the same way, so both need a
// trailing separator.
std::string checkChangeIndependently(const std::string& before, const std::string& after, const std::string& headerName,
                                     const std::string& workerName) {
    return run(kPython + quoted(kChecker) + " change " + quoted(before + headerName) + " " + quoted(before + workerName) +
               " " + quoted(after + headerName) + " " + quoted(after + workerName));
}

std::string expectNextMonthIndependently(const ListFiles& source, int sourceFullYear, const ListFiles& made) {
    // The script path is built once, on the first call.
    static const std::string script = std::string(TARNWELL_SOURCE_DIR) + "/tests/editor/list/expect_next_month.py";
    return run(kPython + quoted(script) + " " + quoted(source.headerPath) + " " + quoted(source.workerPath) + " " +
               std::to_string(sourceFullYear) + " " + quoted(made.headerPath) + " " + quoted(made.workerPath));
}

std::string storedColumns(const std::string& path) {
    return run(kPython + quoted(kChecker) + " columns " + quoted(path));
}

std::string readStoredValue(const std::string& path, int row, const std::string& field) {
    return run(kPython + quoted(kChecker) + " value " + quoted(path) + " " + std::to_string(row) + " " + quoted(field));
}

// Every argument is quoted separately, so each one reaches the script as a single argv entry.
std::string runPythonScript(const std::string& script, const std::vector<std::string>& arguments) {
    std::string command = kPython + quoted(std::string(TARNWELL_SOURCE_DIR) + "/tests/" + script);
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    return run(command);
}

// Each code point is kept as its low byte: é (U+00E9, two UTF-8 bytes) becomes the single byte
// 0xE9, which is what a Latin-1 read of that byte gives back.
std::string latin1Bytes(const std::string& utf8) {
    std::string bytes;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const codecs::Utf8Unit unit = codecs::readUtf8(utf8, pos);
        bytes += static_cast<char>(unit.code);
        pos += unit.length;
    }
    return bytes;
}

// If the file cannot be opened, the stream yields nothing and the result is an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// TARNWELL_FIXTURES, when set, replaces the source tree's tests/fixtures; the result ends in '/'
// so callers can append a file name, as in templateFolder + "dskkar00.dbf".
std::string fixtureFolder(const std::string& name) {
    const char* root = std::getenv("TARNWELL_FIXTURES");
    const std::filesystem::path base =
        root != nullptr ? std::filesystem::path(root) : std::filesystem::path(TARNWELL_SOURCE_DIR) / "tests/fixtures";
    return (base / name).string() + "/";
}

void copyFixture(const TempFolder& folder, const std::string& name) {
    // The extension is lowercased before the comparison, so both .DBF and .dbf files are copied;
    // every other file in the fixture is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(fixtureFolder(name))) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".dbf") continue;
        const std::string target = folder.file(entry.path().filename().string());
        std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing);
        // Owner read and write are added to whatever mode the copy has, so the tests can open and
        // change it.
        std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

void openGeneratedList(ListDocument& document, const TempFolder& folder, const SampleListOptions& options) {
    writeSampleList(folder.folder(), options);
    // The pair is written first, then any tables the document still holds are closed before it
    // opens the new pair.
    document.closeListTables();
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
}

void openList(ListDocument& document, const TempFolder& folder, ListContents list, ListLayout layout) {
    // Making the header totals the sums of the rows first means the pair starts consistent,
    // whatever totals the given header held.
    setHeaderTotals(list);
    writeListFiles(folder.folder(), ListFileShape{.layout = layout}, list.header, list.workers);
    document.closeListTables();
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
}

void typeRequiredFields(dataset::DataSet& worker) {
    // The values are text as a user would type them, with dates in slashed form, and each one goes
    // through setText.
    const std::pair<const char*, const char*> typed[] = {
        {"DSW_ID1", "12345678"},   {"DSW_FNAME", "علي"},     {"DSW_LNAME", "رضايي"},
        {"DSW_DNAME", "حسن"},      {"DSW_IDNO", "1234"},     {"DSW_IDATE", "1390/01/01"},
        {"DSW_BDATE", "1370/05/05"}, {"DSW_SEX", "مرد"},     
        {"DSW_JOB", "931301"},     {"PER_NATCOD", kValidNationalCode},
    };
    for (const auto& [name, text] : typed) {
        dataset::Field* field = worker.findField(name);
        // Fields the table lacks are skipped and fields that already hold a value are kept, so the
        // same call serves every layout and leaves a test's own values alone.
        if (field != nullptr && field->isNull()) field->setText(text);
    }
}

}  // namespace editor::test
