// Helpers of the engine tests.
#include "test_support.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace dbf::test {

TempDir::TempDir()
{
    char pattern[] = "/tmp/tarnwell-dbf-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string fixturePath(const std::string& relative)
{
    const char* root = std::getenv("TARNWELL_FIXTURES");
    return std::string(root != nullptr ? root : TARNWELL_SOURCE_DIR "/../shared/fixtures") + "/" + relative;
}

namespace {
void putLE(std::string& bytes, std::size_t at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}
}  // namespace

std::string tableBytes(const RawTable& table)
{
    const int headerSize = 32 + 32 * static_cast<int>(table.fields.size()) + 1 + table.extraHeaderBytes;
    int recordSize = 1;
    for (const RawField& f : table.fields) recordSize += f.size;
    std::string bytes(static_cast<std::size_t>(headerSize), '\0');
    bytes[0] = static_cast<char>(table.version);
    bytes[1] = 124;
    bytes[2] = 1;
    bytes[3] = 1;
    putLE(bytes, 4, static_cast<std::uint32_t>(table.headerCount >= 0 ? table.headerCount : static_cast<int>(table.records.size())), 4);
    putLE(bytes, 8, static_cast<std::uint32_t>(headerSize), 2);
    putLE(bytes, 10, static_cast<std::uint32_t>(recordSize), 2);
    bytes[29] = static_cast<char>(table.languageId);
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const RawField& f = table.fields[i];
        const std::size_t at = 32 + 32 * i;
        bytes.replace(at, std::min<std::size_t>(f.name.size(), 10), f.name.substr(0, 10));
        bytes[at + 11] = f.type;
        bytes[at + 16] = static_cast<char>(f.size & 0xFF);
        bytes[at + 17] = static_cast<char>(f.type == 'C' && table.version == 0x30 ? f.size >> 8 : f.decimals);
        bytes[at + 18] = static_cast<char>(f.flags);
    }
    bytes[32 + 32 * table.fields.size()] = 0x0D;
    for (const std::string& record : table.records) {
        std::string padded = record;
        padded.resize(static_cast<std::size_t>(recordSize), ' ');
        bytes += padded;
    }
    if (table.endOfFile) bytes += '\x1A';
    return bytes;
}

std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

std::uint16_t le16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

std::string helperProgram() { return TARNWELL_BINARY_DIR "/tests/dbf/dbf_test_helper"; }

ChildProcess::ChildProcess(const std::vector<std::string>& arguments)
    : ChildProcess(helperProgram(), arguments)
{
}

ChildProcess::ChildProcess(const std::string& programName, const std::vector<std::string>& arguments)
{
    int input[2];
    int output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) throw std::runtime_error("pipe failed");
    m_pid = ::fork();
    if (m_pid == -1) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        ::close(input[0]);
        ::close(input[1]);
        ::close(output[0]);
        ::close(output[1]);
        std::vector<char*> argv;
        std::string program = programName;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    m_toChild = input[1];
    m_fromChild = output[0];
}

ChildProcess::~ChildProcess()
{
    closeInput();
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
    if (m_fromChild != -1) ::close(m_fromChild);
}

std::string ChildProcess::readLine()
{
    for (;;) {
        const std::size_t newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return line;
        }
        char buffer[256];
        const ssize_t got = ::read(m_fromChild, buffer, sizeof buffer);
        if (got <= 0) {
            std::string rest = std::move(m_pending);
            m_pending.clear();
            return rest;
        }
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

void ChildProcess::writeLine(const std::string& line)
{
    const std::string text = line + "\n";
    if (::write(m_toChild, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("write to child failed");
}

void ChildProcess::closeInput()
{
    if (m_toChild != -1) ::close(m_toChild);
    m_toChild = -1;
}

int ChildProcess::wait()
{
    if (m_pid <= 0) return -1;
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

}  // namespace dbf::test
