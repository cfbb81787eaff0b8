// Resolution of table folders against the program's folder.
#include "dataset/table_folder.h"

#include <filesystem>
#include <unistd.h>

namespace dataset {

namespace {

std::string withTrailingDelimiter(std::string folder) {
    // The '/' is added only to non-empty text, so an empty folder stays empty.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string executableFolder() {
    std::error_code error;
    // On Linux, /proc/self/exe links to the running binary. If it cannot be read, the result is an
    // empty string.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return withTrailingDelimiter(exe.parent_path().string());
}

BasePathProvider& basePathProvider() {
    // The default provider is set up once. Callers can replace it through the returned reference.
    static BasePathProvider provider = [] { return executableFolder(); };
    return provider;
}

bool isAbsoluteFolder(std::string_view folder) { return !folder.empty() && folder.front() == '/'; }

std::string resolveTableFolder(std::string_view folder) {
    // An absolute folder is taken as it was given.
    if (isAbsoluteFolder(folder)) return withTrailingDelimiter(std::string(folder));
    // The provider may be an empty function, so it is checked before it is called. If it is empty
    // or returns an empty string, the current working directory is used instead.
    const std::string base = basePathProvider() ? basePathProvider()() : std::string();
    const std::filesystem::path root = base.empty() ? std::filesystem::current_path() : std::filesystem::path(base);
    // The "." and ".." parts are resolved as text only. For example, base "/opt/app/" with folder
    // "../data" gives "/opt/data/".
    return withTrailingDelimiter((root / std::filesystem::path(folder)).lexically_normal().string());
}

}  // namespace dataset
