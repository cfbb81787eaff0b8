// The list tests' shared parts.
#include "list_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace editor::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwell-list-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void GridRecorder::setWorkerColumnVisible(std::string_view fieldName, bool visible) {
    calls.push_back("worker-column " + std::string(fieldName) + (visible ? " shown" : " hidden"));
}

void GridRecorder::setHeaderRowVisible(std::string_view fieldName, bool visible) {
    calls.push_back("header-row " + std::string(fieldName) + (visible ? " shown" : " hidden"));
}

void GridRecorder::focusWorkerColumn(std::string_view fieldName) {
    calls.push_back("focus " + std::string(fieldName));
}

PeerProcess::PeerProcess() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl(TARNWELL_LIST_PEER, TARNWELL_LIST_PEER, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_toPeer = in[1];
    m_fromPeer = out[0];
}

PeerProcess::~PeerProcess() {
    if (m_toPeer >= 0) close(m_toPeer);  // end of input ends the peer
    if (m_fromPeer >= 0) close(m_fromPeer);
    if (m_pid > 0) {
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

std::string PeerProcess::send(const std::string& command) {
    const std::string line = command + "\n";
    if (write(m_toPeer, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the peer does not listen");
    std::string answer;
    char c = 0;
    while (read(m_fromPeer, &c, 1) == 1) {
        if (c == '\n') return answer;
        answer += c;
    }
    throw std::runtime_error("the peer ended");
}

namespace {

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'') result += "'\\''";
        else result += c;
    }
    return result + "'";
}

std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) output.append(buffer.data(), n);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

const std::string kPython = "/usr/bin/python3 ";
const std::string kChecker = std::string(TARNWELL_SOURCE_DIR) + "/tests/editor/list/check_list_totals.py";

}  // namespace

std::string checkTotalsIndependently(const std::string& folder, long long expectedBic, const std::string& headerName,
                                     const std::string& workerName) {
    return run(kPython + quoted(kChecker) + " totals " + quoted(folder + headerName) + " " +
               quoted(folder + workerName) + " " + std::to_string(expectedBic));
}

std::string readStoredValue(const std::string& path, int row, const std::string& field) {
    return run(kPython + quoted(kChecker) + " value " + quoted(path) + " " + std::to_string(row) + " " + quoted(field));
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void openGeneratedList(ListDocument& document, const TempFolder& folder, const SampleListOptions& options) {
    writeSampleList(folder.folder(), options);
    document.closeListTables();
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
}

void openList(ListDocument& document, const TempFolder& folder, ListContents list, ListLayout layout) {
    setHeaderTotals(list);
    writeListFiles(folder.folder(), ListFileShape{.layout = layout}, list.header, list.workers);
    document.closeListTables();
    document.openList(folder.folder(), "DSKKAR00.DBF", "DSKWOR00.DBF");
}

void typeRequiredFields(dataset::DataSet& worker) {
    const std::pair<const char*, const char*> typed[] = {
        {"DSW_ID1", "12345678"},   {"DSW_FNAME", "علي"},     {"DSW_LNAME", "رضايي"},
        {"DSW_DNAME", "حسن"},      {"DSW_IDNO", "1234"},     {"DSW_IDATE", "1390/01/01"},
        {"DSW_BDATE", "1370/05/05"}, {"DSW_SEX", "مرد"},     
        {"DSW_JOB", "931301"},     {"PER_NATCOD", kValidNationalCode},
    };
    for (const auto& [name, text] : typed) {
        dataset::Field* field = worker.findField(name);
        if (field != nullptr && field->isNull()) field->setText(text);
    }
}

}  // namespace editor::test
