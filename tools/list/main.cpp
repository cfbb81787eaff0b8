// tarnwell-list: list-level work without the editor's window. Every failure ends as one line on
// standard error beginning "tarnwell-list: ".
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "list_tool.h"

namespace {

int fail(const std::string& message, int exitCode) {
    std::fprintf(stderr, "tarnwell-list: %s\n", message.c_str());
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (check | head) makes a write fail, which is reported, instead of
    // killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    using namespace listtool;
    try {
        const Invocation invocation = parseCommandLine(argc, argv);
        if (invocation.command == nullptr) {
            writeOutput(usageText());
            flushOutput();
            return kExitOk;
        }
        return invocation.command->run(invocation);
    } catch (const UsageError& e) {
        return fail(std::string(e.what()) + " (tarnwell-list --help shows the usage)", kExitUnusable);
    } catch (const ToolFailure& e) {
        return fail(e.what(), e.exitCode());
    } catch (const std::exception& e) {
        return fail(e.what(), kExitUnusable);
    } catch (...) {
        return fail("unexpected failure", kExitUnusable);
    }
}
