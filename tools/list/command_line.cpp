// The command table and the parsing of a command line: one command word, its options (before or
// after the list) and exactly one list file.
#include "command_arguments.h"
#include "list_tool.h"

#include <span>

namespace listtool {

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
    };
    return commands;
}

Invocation parseCommandLine(int argc, const char* const* argv) {
    const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
    Invocation result;
    if (args.size() < 2) throw UsageError("no command given");
    const std::string_view word = args[1];
    if (word == "--help" || word == "-h" || word == "help") return result;

    for (const ListCommand& candidate : listCommands())
        if (candidate.word == word) result.command = &candidate;
    if (result.command == nullptr) throw UsageError("unknown command \"" + std::string(word) + "\"");

    bool haveList = false;
    tools::CommandArguments arguments(args, 2);
    for (tools::CommandArguments::Argument argument; arguments.next(argument);) {
        const std::string_view arg = argument.text;
        if (argument.option) {
            bool known = false;
            for (std::string_view flag : result.command->flags) known = known || flag == arg;
            if (!known) throw UsageError("unknown option \"" + std::string(arg) + "\" for " + std::string(word));
            result.flags.emplace(arg);
            continue;
        }
        if (haveList) throw UsageError("only one LIST may be given");
        result.list = std::string(arg);
        haveList = true;
    }
    if (!haveList || result.list.empty()) throw UsageError(std::string(word) + " needs a LIST (either file of the pair)");
    return result;
}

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
