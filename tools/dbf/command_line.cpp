// Parsing of the command line: one command word, its options (before or after the file, as
// "--name value" or "--name=value") and exactly one file.
#include "command_line.h"

#include "command_arguments.h"
#include "tool_error.h"

#include <charconv>
#include <span>
#include <string_view>
#include <vector>

namespace dbftool {

namespace {

struct CommandSpec {
    std::string_view word;
    Command command;
    std::vector<std::string_view> flags;        // options without a value
    std::vector<std::string_view> valueOptions;  // options that take a value
};

// Built once on first call and then shared by every parse; the help words never reach this table,
// since parseCommandLine returns before looking them up.
const std::vector<CommandSpec>& commandSpecs()
{
    static const std::vector<CommandSpec> commands = {
        {"info", Command::info, {}, {}},
        {"dump", Command::dump, {"--all", "--iran-system"}, {}},
        {"create", Command::create, {}, {"--level", "--lang", "--fields"}},
        {"append", Command::append, {"--iran-system"}, {"--batch"}},
        {"pack", Command::pack, {}, {}},
    };
    return commands;
}

// A linear scan, because each list holds at most three options.
bool contains(const std::vector<std::string_view>& list, std::string_view item)
{
    for (std::string_view entry : list)
        if (entry == item) return true;
    return false;
}

// A whole number in decimal or, with "0x", hexadecimal.
int parseNumber(std::string_view option, std::string_view text, int min, int max)
{
    // "0x1F" takes base 16 and reads "1F" as 31; a bare "0x" is only two characters, so it stays
    // decimal and fails when from_chars stops after the "0".
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // An empty value, as in "--batch=", and a number too large for int (from_chars reports out of
    // range) both end here as a usage error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min ||
        value > max)
        throw UsageError(std::string(option) + " takes a number from " + std::to_string(min) +
                         " to " + std::to_string(max) + ", not \"" + std::string(text) + "\"");
    return value;
}

// "NAME,NAME,..." of --iran-system=.
std::vector<std::string> columnNames(std::string_view text)
{
    // "NAME,CITY" gives two names; an empty name anywhere, as in "A,,B", "A," or nothing at all
    // after "=", is refused.
    std::vector<std::string> names;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view name = text.substr(0, comma);
        if (name.empty())
            throw UsageError("--iran-system= takes column names separated by commas, not \"" + std::string(text) + "\"");
        names.emplace_back(name);
        if (comma == std::string_view::npos) return names;
        text.remove_prefix(comma + 1);
    }
}

void applyValueOption(Invocation& result, std::string_view name, std::string_view value)
{
    if (name == "--level") {
        // Checked first against a byte's range, so a huge or malformed number gets the range
        // message before the list of levels is checked.
        result.level = parseNumber(name, value, 0, 255);
        if (result.level != 3 && result.level != 4 && result.level != 5 && result.level != 7 &&
            result.level != 25)
            throw UsageError("--level must be 3, 4, 5, 7 or 25 (FoxPro), not " +
                             std::string(value));
    } else if (name == "--lang") {
        result.languageId = parseNumber(name, value, 0, 255);
    } else if (name == "--fields") {
        result.fields = std::string(value);
    } else if (name == "--batch") {
        // Only an upper bound on the batch size: runAppend may still make batches smaller so that
        // one batch stays within its byte limit.
        result.batch = parseNumber(name, value, 1, 1000000);
    }
}

}  // namespace

Invocation parseCommandLine(int argc, const char* const* argv)
{
    const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
    Invocation result;
    if (args.size() < 2) throw UsageError("no command given (info, dump, create, append, pack)");
    const std::string_view word = args[1];
    // Returns the default Invocation, whose command is Command::help, with no file and no options.
    if (word == "--help" || word == "-h" || word == "help") return result;

    const CommandSpec* chosen = nullptr;
    for (const CommandSpec& candidate : commandSpecs())
        if (candidate.word == word) chosen = &candidate;
    if (chosen == nullptr) throw UsageError("unknown command \"" + std::string(word) + "\"");
    result.command = chosen->command;

    bool haveFile = false;
    // Starts after the program name and the command word, so options may come before or after the
    // file.
    tools::CommandArguments arguments(args, 2);
    for (tools::CommandArguments::Argument argument; arguments.next(argument);) {
        const std::string_view arg = argument.text;
        if (argument.option) {
            const std::size_t equals = arg.find('=');
            // The name is everything before the first "=", or the whole argument when there is
            // none.
            const std::string_view name = arg.substr(0, equals);
            // A flag counts only without "=": "--all=x" is neither a flag nor a value option, so
            // it falls through to the unknown-option error.
            if (contains(chosen->flags, name) && equals == std::string_view::npos) {
                if (name == "--all") result.all = true;
                if (name == "--iran-system") result.iranSystem.kind = IranSystemOption::Kind::bare;
                continue;
            }
            // Only --iran-system is both a flag and allowed a value, so it is the only option
            // whose "=" form names columns.
            if (name == "--iran-system" && contains(chosen->flags, name)) {
                result.iranSystem = {IranSystemOption::Kind::named, columnNames(arg.substr(equals + 1))};
                continue;
            }
            if (contains(chosen->valueOptions, name)) {
                std::optional<std::string_view> value;
                if (equals != std::string_view::npos) value = arg.substr(equals + 1);
                else value = arguments.takeValue();
                if (!value) throw UsageError(std::string(name) + " needs a value");
                applyValueOption(result, name, *value);
                continue;
            }
            throw UsageError("unknown option \"" + std::string(arg) + "\" for " +
                             std::string(word));
        }
        // Operands include everything after "--" and a lone "-", because CommandArguments marks
        // neither as an option.
        if (haveFile) throw UsageError("only one FILE may be given");
        result.file = std::string(arg);
        haveFile = true;
    }
    // A file given as an empty string counts as no file at all.
    if (!haveFile || result.file.empty()) throw UsageError(std::string(word) + " needs a FILE");
    if (result.command == Command::create) {
        if (result.level == 0) throw UsageError("create needs --level");
        if (result.fields.empty()) throw UsageError("create needs --fields");
        // This is checked only for create, since no other command accepts --lang.
        if (result.level == 3 && result.languageId.has_value())
            throw UsageError("--lang needs level 4, 5, 7 or 25: a level-3 table has no "
                             "language-driver byte");
    }
    return result;
}

std::string usageText()
{
    return "usage:\n"
           "  tarnwell-dbf info FILE\n"
           "  tarnwell-dbf dump [--all] [--iran-system[=COLUMN,...]] FILE\n"
           "  tarnwell-dbf create FILE --level N [--lang ID] --fields NAME:TYPE[:SIZE[:DEC]],...\n"
           "  tarnwell-dbf append [--iran-system[=COLUMN,...]] [--batch N] FILE    (JSON Lines on standard input)\n"
           "  tarnwell-dbf pack FILE\n"
           "\n"
           "info prints the header and the fields as one JSON object; dump prints one JSON object\n"
           "a record (\"_recno\" is the physical record number; --all adds deleted records and\n"
           "\"_deleted\"); append reads objects in the same form, one a line, and appends them in\n"
           "batches of at most N records (1000 unless --batch says) under one hold of the append\n"
           "lock. Character values are converted from and to the table's code page, or with\n"
           "--iran-system from and to Iran System text: on a list file (a name with DSKKAR or\n"
           "DSKWOR) the columns its layout keeps in Iran System, on another table every character\n"
           "column; --iran-system=COLUMN,... names the columns. Levels: 3, 4, 5, 7, 25 (FoxPro).\n"
           "Type letters: C N F L D M G B I + O @ T Y.\n";
}

}  // namespace dbftool
