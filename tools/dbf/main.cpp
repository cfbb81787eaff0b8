// tarnwell-dbf: look into, export and fill DBF tables without the editor. Every failure ends as
// one line on standard error beginning "tarnwell-dbf: ", with exit code 2 for a command line it
// cannot understand and 1 for anything else.
#include "command_line.h"
#include "commands.h"
#include "tool_error.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

namespace {

int fail(const std::string& message, int exitCode)
{
    std::fprintf(stderr, "tarnwell-dbf: %s\n", message.c_str());
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that goes away (dump | head) makes a write fail, which is reported, instead of
    // killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    using namespace dbftool;
    try {
        const Invocation invocation = parseCommandLine(argc, argv);
        switch (invocation.command) {
        case Command::help:
            writeOutput(usageText());
            flushOutput();
            break;
        case Command::info: runInfo(invocation); break;
        case Command::dump: runDump(invocation); break;
        case Command::create: runCreate(invocation); break;
        case Command::append: runAppend(invocation); break;
        case Command::pack: runPack(invocation); break;
        }
        return 0;
    } catch (const UsageError& e) {
        return fail(std::string(e.what()) + " (tarnwell-dbf --help shows the usage)", 2);
    } catch (const std::exception& e) {
        return fail(e.what(), 1);
    } catch (...) {
        return fail("unexpected failure", 1);
    }
}
