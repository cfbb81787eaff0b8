// Starting a second program on pipes, talking to it a line at a time and ending it.
#include "support/child_process.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace test_support {

namespace {

void closeFd(int& fd) {
    if (fd != -1) ::close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    // Everything the child needs is made before the fork: only async-signal-safe calls after it.
    std::vector<std::string> copies{program};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Close-on-exec, so that a second child started later does not hold this one's input open
    // and keep it from ever seeing the end of it.
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        throw std::runtime_error("pipe failed");
    }
    m_pid = ::fork();
    if (m_pid == -1) {
        for (int fd : {input[0], input[1], output[0], output[1]}) ::close(fd);
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    m_toChild = input[1];
    m_fromChild = output[0];
}

ChildProcess::~ChildProcess() {
    closeInput();
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
    closeFd(m_fromChild);
}

std::optional<std::string> ChildProcess::readWholeLine() {
    for (;;) {
        const std::size_t newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return line;
        }
        if (m_fromChild == -1) return std::nullopt;
        char buffer[256];
        const ssize_t got = ::read(m_fromChild, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string ChildProcess::readLine() {
    if (std::optional<std::string> line = readWholeLine()) return *std::move(line);
    return std::exchange(m_pending, {});
}

void ChildProcess::writeLine(const std::string& line) {
    const std::string text = line + "\n";
    if (m_toChild == -1 || ::write(m_toChild, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the child does not listen");
}

void ChildProcess::closeInput() { closeFd(m_toChild); }

int ChildProcess::wait() {
    if (m_pid <= 0) return -1;
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

int ChildProcess::finish() {
    closeInput();
    closeFd(m_fromChild);
    return wait();
}

}  // namespace test_support
