// A second program for the tests that need another process: one holding a file or a lock, one
// appending at the same moment, one killed half-way through a write. Started with fork and exec,
// lines in and out through pipes on its standard input and output (standard error is shared).
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test_support {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    // A child still running is killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the child wrote (without its newline); at the end of its output whatever
    // is left unended, empty when nothing is.
    std::string readLine();
    // The next line ended by a newline; none when the output ends first.
    std::optional<std::string> readWholeLine();
    void writeLine(const std::string& line);
    void closeInput();
    // Exit code (128 + signal when killed).
    int wait();
    // Closes both pipes, so that the child sees the end of its input, and waits for it to end
    // on its own; its exit code.
    int finish();

private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    std::string m_pending;
};

}  // namespace test_support
