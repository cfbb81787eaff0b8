// The command line of tarnwell-dbf: which command, on which file, with which options.
#pragma once

#include <optional>
#include <string>

namespace dbftool {

enum class Command { info, dump, create, append, pack, help };

struct Invocation {
    Command command = Command::help;
    std::string file;
    bool all = false;         // dump: deleted records too
    bool iranSystem = false;  // dump, append: character values are Iran System text
    int level = 0;            // create: 3, 4, 5, 7 or 25
    std::optional<int> languageId;  // create: the language-driver byte
    std::string fields;       // create: NAME:TYPE[:SIZE[:DEC]],...
};

// Raises UsageError for anything it cannot make sense of.
Invocation parseCommandLine(int argc, const char* const* argv);

std::string usageText();

}  // namespace dbftool
