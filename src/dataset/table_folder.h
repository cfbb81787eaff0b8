// Where a table's file lies: the folder a table object is given, completed against a base
// folder (the running program's folder unless a caller installs another) into an absolute one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dataset {

// The process-wide source of the base folder for relative table folders.
using BasePathProvider = std::function<std::string()>;
BasePathProvider& basePathProvider();

// The folder of the running executable, with a trailing "/".
std::string executableFolder();

// Whether a folder text is absolute on this platform (it starts with "/").
bool isAbsoluteFolder(std::string_view folder);

// The absolute folder for a table folder as set: absolute folders stay, relative ones are
// joined to the base folder and "." and ".." resolved; a non-empty result ends with "/".
std::string resolveTableFolder(std::string_view folder);

}  // namespace dataset
