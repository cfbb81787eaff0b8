// Standard output of the commands, with write failures reported instead of ignored.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "list_tool.h"

namespace listtool {

namespace {

[[noreturn]] void outputFailed() {
    throw ToolFailure(std::string("cannot write to standard output: ") + std::strerror(errno), kExitUnusable);
}

}  // namespace

void writeOutput(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) outputFailed();
}

void flushOutput() {
    if (std::fflush(stdout) != 0) outputFailed();
}

}  // namespace listtool
