// The command table and the parsing of a command line: one command word, its options (flags, and
// options with a value: --year 1404 or --year=1404) before or after its operands, and exactly the
// operands it works on (the list, a folder).
#include "command_arguments.h"
#include "list_tool.h"

#include <algorithm>
#include <span>

namespace listtool {

// Built once, on the first call, and returned by reference. The table's order is the order of the
// usage text and of the search for a command word. An entry that gives only five fields takes no
// valued options and the single operand LIST. The pdf entry exists only when TARNWELL_LIST_PDF is
// defined.
const std::vector<ListCommand>& listCommands() {
    static const std::vector<ListCommand> commands = {
        {"check", "LIST [--json]",
         "every error, warning and note of the list; --json: one JSON object a line. Exit code 1 when there is an "
         "error",
         {"--json"}, runCheck},
        {"recount", "LIST",
         "makes the header's count and totals what the worker rows add up to. Exit code 1 when another program "
         "holds the header",
         {}, runRecount},
        {"new", "FOLDER --workshop ID --year Y --month M [--name N --employer E --address A --list-no L]",
         "starts a list from nothing in FOLDER (made when missing; refused when it holds list files) as the "
         "insurer's template is laid out, with the workshop's header and no worker. Exit code 1 when refused",
         {}, runNew, {"--workshop", "--year", "--month", "--name", "--employer", "--address", "--list-no"}, {"FOLDER"}},
        {"next-month", "LIST FOLDER",
         "next month's list from LIST into FOLDER: the same columns, every worker who did not leave with a full "
         "month's days, totals from the carried rows; LIST is not changed. Exit code 1 when refused",
         {}, runNextMonth, {}, {"LIST", "FOLDER"}},
        {"export", "LIST OUT.csv|OUT.xlsx",
         "the workers as a spreadsheet: CSV (UTF-8, Persian titles) or XLSX (the header on a second sheet)", {},
         runExport, {}, {"LIST", "OUT.csv|OUT.xlsx"}},
        {"import", "LIST ROWS.csv",
         "adds the rows of a CSV file as workers, each through the row rules. Exit code 1 when some are refused "
         "(listed on standard error)",
         {}, runImport, {}, {"LIST", "ROWS.csv"}},
#ifdef TARNWELL_LIST_PDF
        {"pdf", "LIST OUT.pdf", "the list as the printed form, A4 landscape, without a display", {}, runPdf, {},
         {"LIST", "OUT.pdf"}},
#endif
    };
    return commands;
}

// args[0] is the program and args[1] the command word. A help word returns an Invocation whose
// command is null, and main turns that into the usage text.
Invocation parseCommandLine(int argc, const char* const* argv) {
    const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
    Invocation result;
    if (args.size() < 2) throw UsageError("no command given");
    const std::string_view word = args[1];
    if (word == "--help" || word == "-h" || word == "help") return result;

    // The loop does not stop at a match, so an unknown word leaves command null.
    for (const ListCommand& candidate : listCommands())
        if (candidate.word == word) result.command = &candidate;
    if (result.command == nullptr) throw UsageError("unknown command \"" + std::string(word) + "\"");

    // Walks the arguments from index 2 onward. Whether an argument is read as an option is decided
    // by argument.option, not here.
    tools::CommandArguments arguments(args, 2);
    for (tools::CommandArguments::Argument argument; arguments.next(argument);) {
        const std::string_view arg = argument.text;
        if (argument.option) {
            // The name is the text before '='. Without '=', equals is npos and the whole argument
            // is the name. "--year=1404" gives "--year" and "1404", while "--year 1404" takes the
            // next argument through takeValue. An option given twice keeps its last value.
            const std::size_t equals = arg.find('=');
            const std::string_view name = arg.substr(0, equals);
            const auto& options = result.command->options;
            if (std::find(options.begin(), options.end(), name) != options.end()) {
                std::optional<std::string_view> value;
                if (equals != std::string_view::npos) value = arg.substr(equals + 1);
                else value = arguments.takeValue();
                // Only a missing next argument lands here. "--year=" stores an empty value without
                // complaint.
                if (!value) throw UsageError(std::string(name) + " needs a value");
                result.values[std::string(name)] = std::string(*value);
                continue;
            }
            // A flag must match the whole argument, so "--json=x" is an unknown option. Flags go
            // into a set, so giving one twice changes nothing.
            bool known = false;
            for (std::string_view flag : result.command->flags) known = known || flag == arg;
            if (!known) throw UsageError("unknown option \"" + std::string(arg) + "\" for " + std::string(word));
            result.flags.emplace(arg);
            continue;
        }
        const std::vector<std::string_view>& expected = result.command->operands;
        // Once every expected operand is filled, any further one is refused, naming the last. For
        // example, "export a.DBF out.csv more" fails with "only one OUT.csv|OUT.xlsx may be
        // given".
        if (result.operands.size() == expected.size())
            throw UsageError("only one " + std::string(expected.back()) + " may be given");
        result.operands.emplace_back(arg);
    }
    const std::vector<std::string_view>& expected = result.command->operands;
    // Names the first operand not given. For LIST it adds that either file of the pair will do.
    if (result.operands.size() < expected.size()) {
        const std::string_view missing = expected[result.operands.size()];
        throw UsageError(std::string(word) + " needs a " + std::string(missing) +
                         (missing == "LIST" ? " (either file of the pair)" : ""));
    }
    // An operand given as an empty string counts as missing.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (result.operands[i].empty()) throw UsageError(std::string(word) + " needs a " + std::string(expected[i]));
    }
    // list is the first operand whatever it names; for new it is the FOLDER.
    if (!result.operands.empty()) result.list = result.operands.front();
    return result;
}

// The std::less<> comparator lets a string_view be looked up without building a string.
std::optional<std::string> Invocation::value(std::string_view option) const {
    const auto found = values.find(option);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

// Dereferences command, so it is meant for run functions, which are reached only after a command
// was found.
std::string Invocation::required(std::string_view option) const {
    std::optional<std::string> given = value(option);
    if (!given) throw UsageError(std::string(command->word) + " needs " + std::string(option));
    return *given;
}

// Two passes over the table: first a synopsis line per command, then a summary line per command,
// in table order.
std::string usageText() {
    std::string text = "usage:\n";
    for (const ListCommand& command : listCommands())
        text += "  tarnwell-list " + std::string(command.word) + " " + std::string(command.arguments) + "\n";
    text += "\nLIST is either file of a list pair (DSKKAR... or DSKWOR...).\n";
    for (const ListCommand& command : listCommands())
        text += std::string(command.word) + ": " + std::string(command.summary) + ".\n";
    text += "A command line the tool does not understand, or a list it cannot open, gives exit code 2.\n";
    return text;
}

}  // namespace listtool
