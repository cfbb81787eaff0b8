// Child processes with pipes, temporary folders and small file helpers for the tool's tests.
#include "tool_test_support.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// The environment given to every child started below, so a variable set or unset with setenv or
// unsetenv before a run reaches that child.
extern char** environ;

namespace dbftool_test {

namespace {

// The longest wait, in milliseconds, for a pipe to become ready in feedInput and readLine; after
// it they give up instead of hanging the test.
constexpr int kReadLineTimeoutMs = 30000;

// Closes fd once and marks it -1; the loops in feedInput, readLine and wait test for -1 to know a
// pipe is finished, so a second call does nothing.
void closeFd(int& fd)
{
    if (fd != -1) ::close(fd);
    fd = -1;
}

// Reads what is there into buffer; false at the end of the stream.
bool drain(int fd, std::string& buffer)
{
    char chunk[65536];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    // A read of 0 bytes is the end of the stream and gives false. An interrupted or would-block
    // read gives true, so the caller polls again. Any other error counts as the end.
    return got == -1 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

Process::Process(const std::vector<std::string>& argv)
{
    // All three pipes are close-on-exec. The dup2 actions give the child its own standard streams,
    // and every other end vanishes at exec, so the child sees the end of its input as soon as this
    // process closes m_in.
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int status = ::posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends were closed above, leaving only the ends this process writes and reads.
    // Standard input is made non-blocking after the start check, so a write in wait() returns
    // after a partial write instead of stalling while the child blocks on unread output.
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
    // On a failed start the pipes are closed and m_pid reset to -1, so the destructor neither
    // closes them again nor kills a process that does not exist.
    if (status != 0) {
        closeFd(m_in);
        closeFd(m_out);
        closeFd(m_err);
        m_pid = -1;
        throw std::runtime_error("cannot start " + argv.at(0));
    }
    ::fcntl(m_in, F_SETFL, O_NONBLOCK);
}

// A child not yet reaped by wait() (m_pid still above zero) is killed and reaped here, so a test
// that stops early leaves no process behind.
Process::~Process()
{
    closeFd(m_in);
    closeFd(m_out);
    closeFd(m_err);
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void Process::feedInput()
{
    std::size_t written = 0;
    while (m_in != -1 && written < m_input.size()) {
        pollfd p{m_in, POLLOUT, 0};
        if (::poll(&p, 1, kReadLineTimeoutMs) <= 0) break;
        const ssize_t n = ::write(m_in, m_input.data() + written, m_input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (errno != EAGAIN && errno != EINTR) break;
    }
    // Only what was written leaves the queue. With 70000 bytes queued and 65536 accepted before a
    // time-out, the last 4464 stay in m_input for wait() to send.
    m_input.erase(0, written);
}

void Process::closeInput() { closeFd(m_in); }

std::string Process::readLine()
{
    // Reading can bring more than one line. Whatever follows the first newline stays in
    // m_outBuffer for the next call and for the out that wait() returns.
    while (m_out != -1 && m_outBuffer.find('\n') == std::string::npos) {
        pollfd p{m_out, POLLIN, 0};
        // A time-out gives the same empty string as the end of output or an empty line, so callers
        // compare the text itself, as with "ready".
        if (::poll(&p, 1, kReadLineTimeoutMs) <= 0) return {};
        if (!drain(m_out, m_outBuffer)) closeFd(m_out);
    }
    const std::size_t end = m_outBuffer.find('\n');
    if (end == std::string::npos) return {};
    std::string line = m_outBuffer.substr(0, end);
    // With "ready\nx" buffered this returns "ready" and keeps "x".
    m_outBuffer.erase(0, end + 1);
    return line;
}

ProcessResult Process::wait()
{
    // Counts from the start of m_input, because feedInput already erased whatever it sent.
    std::size_t written = 0;
    // With nothing queued, standard input closes at once, so a child reading to the end of its
    // input can finish.
    if (m_input.empty()) closeFd(m_in);
    // Input, output and error are served in one poll loop, so output is read while input is still
    // being written. The loop ends once each pipe has been closed.
    while (m_in != -1 || m_out != -1 || m_err != -1) {
        std::vector<pollfd> fds;
        if (m_in != -1) fds.push_back({m_in, POLLOUT, 0});
        if (m_out != -1) fds.push_back({m_out, POLLIN, 0});
        if (m_err != -1) fds.push_back({m_err, POLLIN, 0});
        // No time-out. An interrupted poll goes round again; any other poll error leaves the loop.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        for (const pollfd& p : fds) {
            // revents also carries POLLHUP and POLLERR, so a pipe the child closed triggers a read
            // or write that then closes our end.
            if (p.revents == 0) continue;
            if (p.fd == m_in) {
                const ssize_t n = ::write(m_in, m_input.data() + written, m_input.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // Standard input closes after its last byte or after a failed write, for instance
                // once the child has exited.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == m_input.size())
                    closeFd(m_in);
            } else if (p.fd == m_out) {
                if (!drain(m_out, m_outBuffer)) closeFd(m_out);
            } else if (p.fd == m_err) {
                if (!drain(m_err, m_errBuffer)) closeFd(m_err);
            }
        }
    }
    ProcessResult result;
    int status = 0;
    // Retried when interrupted. Setting m_pid to -1 afterwards keeps the destructor from killing a
    // reaped pid.
    while (::waitpid(m_pid, &status, 0) == -1 && errno == EINTR) {
    }
    m_pid = -1;
    // exitCode stays -1 for a child ended by a signal, and signal stays 0 for one that exited.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = std::move(m_outBuffer);
    result.err = std::move(m_errBuffer);
    return result;
}

// The input is only queued here; wait() feeds it while it collects the output.
ProcessResult runProgram(const std::vector<std::string>& argv, std::string_view input)
{
    Process process(argv);
    process.write(input);
    return process.wait();
}

std::string toolPath() { return TARNWELL_DBF_TOOL; }
std::string holderPath() { return TARNWELL_DBF_TABLE_HOLDER; }

ProcessResult runTool(const std::vector<std::string>& args, std::string_view input)
{
    std::vector<std::string> argv{toolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, input);
}

ProcessResult runPython(std::string_view script, const std::vector<std::string>& args)
{
    // With -c the script runs as given, and the arguments after it become the script's
    // sys.argv[1:].
    std::vector<std::string> argv{kPython, "-c", std::string(script)};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

std::string readFile(const std::string& path)
{
    // Binary mode, so the bytes come back exactly as stored.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<nlohmann::json> jsonLines(const std::string& text)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    std::string line;
    // A line holding only spaces, tabs or a carriage return is skipped. Any other line must be one
    // whole JSON value, or parse throws.
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

::testing::AssertionResult failedWith(const ProcessResult& result, int exitCode,
                                      std::string_view needle, std::string_view tool)
{
    // For the list tool this is "tarnwell-list: ".
    const std::string prefix = std::string(tool) + ": ";
    // The first newline must be the last character. "tarnwell-dbf: x\n" passes; "a\nb\n" fails,
    // since its first newline is at 1 and not at 3.
    const bool oneLine = !result.err.empty() && result.err.back() == '\n' &&
                         result.err.find('\n') == result.err.size() - 1;
    // rfind with position 0 only matches at the start, so this is a begins-with test.
    if (result.exitCode == exitCode && oneLine && result.err.rfind(prefix, 0) == 0 &&
        result.err.find(needle) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected exit code " << exitCode << " and one line \"" << prefix << "...\" with \""
           << needle << "\"; got exit code " << result.exitCode << " (signal " << result.signal
           << "), standard error:\n" << result.err;
}

::testing::AssertionResult succeeded(const ProcessResult& result)
{
    // Any text on standard error fails the run, even with exit code 0, so a warning printed there
    // counts as a failure.
    if (result.exitCode == 0 && result.err.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit code " << result.exitCode << " (signal "
                                         << result.signal << "), standard error:\n" << result.err;
}

}  // namespace dbftool_test
