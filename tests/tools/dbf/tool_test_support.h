// Running tarnwell-dbf and the peer programs as real processes on files in a temporary folder,
// and reading what they leave behind.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "support/temp_folder.h"

namespace dbftool_test {

// Debian's own interpreter, whose modules are the peers (python3-dbf, python3-dbfread); the
// first python3 on PATH may be another one.
inline constexpr const char* kPython = "/usr/bin/python3";

struct ProcessResult {
    int exitCode = -1;  // -1 when ended by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

// A child process with pipes on its standard input, output and error.
class Process {
public:
    explicit Process(const std::vector<std::string>& argv);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Queues input; it is fed while wait() collects the output.
    void write(std::string_view input) { m_input += input; }
    // Writes the queued input now and keeps standard input open (the child keeps waiting for
    // more); closeInput() then ends it. For starting several children at one moment.
    void feedInput();
    void closeInput();
    // One line of standard output (without its newline), waiting up to 30 seconds; empty at
    // the end of the output or on time-out.
    std::string readLine();
    // Feeds the queued input, closes standard input, collects the output and waits for the end.
    ProcessResult wait();

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_input;
    std::string m_outBuffer;
    std::string m_errBuffer;
};

ProcessResult runProgram(const std::vector<std::string>& argv, std::string_view input = {});
ProcessResult runTool(const std::vector<std::string>& args, std::string_view input = {});
// A Python script run by Debian's interpreter with the given arguments.
ProcessResult runPython(std::string_view script, const std::vector<std::string>& args = {});

std::string toolPath();
std::string holderPath();

using test_support::TempFolder;

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

// Standard output of dump parsed line by line (blank lines skipped).
std::vector<nlohmann::json> jsonLines(const std::string& text);

// The run ended with exitCode and exactly one line on standard error that begins with the
// tool's name and ": " ("tarnwell-dbf: ") and contains needle.
::testing::AssertionResult failedWith(const ProcessResult& result, int exitCode,
                                      std::string_view needle, std::string_view tool = "tarnwell-dbf");
// The run ended with exit code 0 and nothing on standard error.
::testing::AssertionResult succeeded(const ProcessResult& result);

}  // namespace dbftool_test
