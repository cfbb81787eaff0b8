// The two ways a command of tarnwell-dbf fails: a command line it cannot understand (exit code 2)
// and a command that could not be carried out (exit code 1). Both carry the one line that is
// printed after "tarnwell-dbf: ".
#pragma once

#include <stdexcept>
#include <string>

namespace dbftool {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace dbftool
