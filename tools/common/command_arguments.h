// The arguments after a command word, read the same way by every command-line tool of ours: an
// argument that begins with "-" is an option, until one "--" ends the options; anything else is
// an operand (the file or list the command works on).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tools {

class CommandArguments {
public:
    struct Argument {
        std::string_view text;
        bool option = false;
    };

    CommandArguments(std::span<const char* const> args, std::size_t first) : m_args(args), m_next(first) {}

    // The next argument; false when there is none left.
    bool next(Argument& argument) {
        while (m_next < m_args.size()) {
            const std::string_view text = m_args[m_next++];
            if (!m_optionsEnded && text == "--") {
                m_optionsEnded = true;
                continue;
            }
            argument = {text, !m_optionsEnded && text.size() > 1 && text[0] == '-'};
            return true;
        }
        return false;
    }

    // The argument after the option just read, taken as its value; none when there is none left.
    std::optional<std::string_view> takeValue() {
        if (m_next >= m_args.size()) return std::nullopt;
        return std::string_view(m_args[m_next++]);
    }

private:
    std::span<const char* const> m_args;
    std::size_t m_next;
    bool m_optionsEnded = false;
};

}  // namespace tools
