// tarnwell-list: the commands as a table (the word, what follows it, its options and the function
// that runs it), what a command line asks for, and the ways a command ends. Every command is a
// few lines over the list core; a new command is a new line of the table and a file of its own.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace listtool {

// What main() returns: no error found (or done), an error found (or refused), and a command line
// the tool does not understand or a list it cannot open.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFound = 1;
inline constexpr int kExitUnusable = 2;

struct Invocation;

struct ListCommand {
    std::string_view word;
    std::string_view arguments;  // what follows the word, for the usage text
    std::string_view summary;
    std::vector<std::string_view> flags;  // options without a value
    int (*run)(const Invocation&);
    std::vector<std::string_view> options = {};              // options followed by a value
    std::vector<std::string_view> operands = {"LIST"};       // what the command works on, in order
};

struct Invocation {
    const ListCommand* command = nullptr;  // none: the usage text was asked for
    std::string list;                      // the first operand: for commands on a list, either file of the pair
    std::vector<std::string> operands;     // all of them, in the command's order
    std::set<std::string, std::less<>> flags;
    std::map<std::string, std::string, std::less<>> values;  // option -> its value

    bool has(std::string_view flag) const { return flags.contains(flag); }
    // The option's value; nothing when it was not given.
    std::optional<std::string> value(std::string_view option) const;
    // The option's value; raises UsageError when it was not given.
    std::string required(std::string_view option) const;
};

const std::vector<ListCommand>& listCommands();

// Raises UsageError for anything it cannot make sense of.
Invocation parseCommandLine(int argc, const char* const* argv);
std::string usageText();

// A command line the tool cannot understand.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command that ended without doing its work, with the exit code that says why.
class ToolFailure : public std::runtime_error {
public:
    ToolFailure(const std::string& message, int exitCode) : std::runtime_error(message), m_exitCode(exitCode) {}
    int exitCode() const { return m_exitCode; }

private:
    int m_exitCode;
};

int runCheck(const Invocation& invocation);
int runRecount(const Invocation& invocation);
int runNew(const Invocation& invocation);
int runNextMonth(const Invocation& invocation);
int runExport(const Invocation& invocation);
int runImport(const Invocation& invocation);
int runPdf(const Invocation& invocation);

// Standard output; raises ToolFailure when it cannot be written (a closed pipe, a full disk).
void writeOutput(std::string_view text);
void flushOutput();

}  // namespace listtool
