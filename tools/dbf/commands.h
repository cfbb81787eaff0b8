// The commands of tarnwell-dbf, each a thin layer over the engine; main() dispatches to them.
#pragma once

#include "command_line.h"

#include <string_view>

namespace dbftool {

void runInfo(const Invocation& invocation);
void runDump(const Invocation& invocation);
void runCreate(const Invocation& invocation);
void runAppend(const Invocation& invocation);
void runPack(const Invocation& invocation);

// Writes text to standard output; raises ToolError when it cannot (a closed pipe, a full disk).
void writeOutput(std::string_view text);
void flushOutput();

}  // namespace dbftool
