// Standard output of the commands, with write failures reported instead of ignored.
#include "commands.h"

#include "tool_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace dbftool {

namespace {

[[noreturn]] void outputFailed()
{
    throw ToolError(std::string("cannot write to standard output: ") + std::strerror(errno));
}

}  // namespace

void writeOutput(std::string_view text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) outputFailed();
}

void flushOutput()
{
    if (std::fflush(stdout) != 0) outputFailed();
}

}  // namespace dbftool
