// File names around a table.
#include "dbf/file_names.h"

#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dbf {

namespace {

// Returns the index of the extension's dot, or the name's length when the last path component has
// no dot. "a.b/table" gives 9 and "a/T.DBF" gives 3. Only '/' separates path components.
std::size_t extensionStart(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName.size();
    return dot;
}

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool fileExists(const std::string& fileName)
{
    struct stat info {};
    // An empty name is never an existing file, and any stat failure counts as absent.
    return !fileName.empty() && ::stat(fileName.c_str(), &info) == 0;
}

std::string changeFileExt(const std::string& fileName, const std::string& extension)
{
    return fileName.substr(0, extensionStart(fileName)) + extension;
}

std::string findSiblingFile(const std::string& fileName, const std::string& extension)
{
    const std::string asGiven = changeFileExt(fileName, extension);
    if (fileExists(asGiven)) return asGiven;
    // Tries the exact case first, then the all-lower and all-upper extensions, each with a single
    // stat.
    for (const std::string& variant : {lower(extension), upper(extension)}) {
        const std::string name = changeFileExt(fileName, variant);
        if (fileExists(name)) return name;
    }
    // Any other mix of cases, found by listing the folder.
    std::error_code error;
    const std::filesystem::path path(asGiven);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string wanted = lower(path.filename().string());
    // A folder that cannot be listed sets error and the loop does not run, leaving the name as
    // given.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Only the extension may differ in case; the part before it must match exactly. So
        // "Table.DbF" matches a request for "Table.dbf", but "TABLE.dbf" does not.
        if (lower(name) == wanted && name.size() == wanted.size() &&
            name.substr(0, name.size() - extension.size()) ==
                path.filename().string().substr(0, name.size() - extension.size()))
            return (folder / name).string();
    }
    return asGiven;
}

std::string freeNumberedFileName(const std::string& fileName)
{
    const std::size_t dot = extensionStart(fileName);
    const std::string stem = fileName.substr(0, dot);
    const std::string extension = fileName.substr(dot);
    // Counts up from 1 without limit; a name is free only at the moment of its check.
    for (int n = 1;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + extension;
        if (!fileExists(candidate)) return candidate;
    }
}

bool linkOrCopyFile(const std::string& source, const std::string& copy)
{
    // Tries a hard link first. When linking fails for any reason, the file is copied instead, and
    // copy_file with default options fails if copy already exists.
    if (::link(source.c_str(), copy.c_str()) == 0) return true;
    std::error_code error;
    return std::filesystem::copy_file(source, copy, error);
}

}  // namespace dbf
