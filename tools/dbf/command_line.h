// The command line of tarnwell-dbf: which command, on which file, with which options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dbftool {

enum class Command { info, dump, create, append, pack, help };

// Which character columns dump and append take as Iran System text: none; with the bare
// option a list file's own Iran System columns (every character column of any other table);
// or the columns named.
struct IranSystemOption {
    enum class Kind { off, bare, named };
    Kind kind = Kind::off;
    std::vector<std::string> columns;  // Kind::named
};

struct Invocation {
    Command command = Command::help;
    std::string file;
    bool all = false;         // dump: deleted records too
    IranSystemOption iranSystem;  // dump, append
    int level = 0;            // create: 3, 4, 5, 7 or 25
    std::optional<int> languageId;  // create: the language-driver byte
    std::string fields;       // create: NAME:TYPE[:SIZE[:DEC]],...
    std::optional<int> batch;  // append: the most records appended under one hold of the append lock
};

// Raises UsageError for anything it cannot make sense of.
Invocation parseCommandLine(int argc, const char* const* argv);

std::string usageText();

}  // namespace dbftool
