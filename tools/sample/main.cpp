// tarnwell-sample: writes a consistent sample insurance list (header and workers) to a folder,
// for trying the editor, for tests and for benchmarks.
//
//   tarnwell-sample [--layout 0|1|template|insurer] [--workers N] [--seed S] [--year Y] [--month M]
//                   [--rate R] DIR
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "editor/list/list_generator.h"

namespace {

// Printed to standard output for --help (exit 0) and to standard error when no folder is given
// (exit 2).
constexpr std::string_view kUsage =
    "usage: tarnwell-sample [--layout 0|1|template|insurer] [--workers N] [--seed S] [--year Y] [--month M]\n"
    "                       [--rate R] DIR\n"
    "Writes DSKKAR00.DBF and DSKWOR00.DBF into DIR (created when missing). Layout 1 is the current one,\n"
    "0 the older one; template is layout 1 as the insurer's template of 1403 on writes it (two-digit\n"
    "years, seniority base and marriage allowance), insurer the wider layout of the insurer's own program.\n";

// What --layout takes: the layout, and the columns today's lists carry.
struct LayoutChoice {
    std::string_view name;
    editor::ListLayout layout;
    editor::ListColumns columns;
};
// Looked up by exact name. Three of the four choices share Layout1 and differ only in their
// columns.
constexpr LayoutChoice kLayouts[] = {
    {"0", editor::ListLayout::Layout0, editor::ListColumns::Declared},
    {"1", editor::ListLayout::Layout1, editor::ListColumns::Declared},
    {"template", editor::ListLayout::Layout1, editor::ListColumns::Template1403},
    {"insurer", editor::ListLayout::Layout1, editor::ListColumns::InsurerProgram},
};

// The whole text must be a number. from_chars accepts no leading '+' or space, and a value out of
// T's range is an error too. "12a" stops before 'a' and is refused; so is an empty value.
template <class T>
T numberArgument(std::string_view option, std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(std::string(option) + " wants a number, not '" + std::string(text) + "'");
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        editor::SampleListOptions options;
        std::string folder;
        // Arguments are applied left to right, so a repeated option keeps its last value.
        for (int i = 1; i < argc; ++i) {
            const std::string_view argument = argv[i];
            // Help wins wherever it appears and returns before anything is written.
            if (argument == "--help" || argument == "-h") {
                std::cout << kUsage;
                return 0;
            }
            // Any argument beginning "--" takes the next argument as its value before the option's
            // name is checked. A trailing option therefore fails with "wants a value", and a
            // folder cannot be named with a leading "--".
            if (argument.starts_with("--")) {
                if (i + 1 >= argc) throw std::invalid_argument(std::string(argument) + " wants a value");
                const std::string_view value = argv[++i];
                if (argument == "--layout") {
                    const auto* choice = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                                      [&](const LayoutChoice& c) { return c.name == value; });
                    if (choice == std::end(kLayouts))
                        throw std::invalid_argument("--layout is 0, 1, template or insurer");
                    options.layout = choice->layout;
                    options.columns = choice->columns;
                } else if (argument == "--workers") {
                    options.workers = numberArgument<int>(argument, value);
                } else if (argument == "--seed") {
                    options.seed = numberArgument<std::uint64_t>(argument, value);
                } else if (argument == "--year") {
                    options.year = numberArgument<int>(argument, value);
                } else if (argument == "--month") {
                    options.month = numberArgument<int>(argument, value);
                } else if (argument == "--rate") {
                    options.rate = numberArgument<int>(argument, value);
                } else {
                    throw std::invalid_argument("unknown option " + std::string(argument));
                }
            } else if (folder.empty()) {
                folder = argument;
            } else {
                throw std::invalid_argument("one folder only");
            }
        }
        // A missing folder gives the usage and exit code 2, apart from the 1 of a failed option or
        // write.
        if (folder.empty()) {
            std::cerr << kUsage;
            return 2;
        }
        // Both the folder creation and the writing report failure by exception, which ends below
        // as one line and exit code 1.
        std::filesystem::create_directories(folder);
        editor::writeSampleList(folder, options);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "tarnwell-sample: " << error.what() << "\n";
        return 1;
    }
}
