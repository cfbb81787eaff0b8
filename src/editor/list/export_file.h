// A file an export writes: gone again when the export fails part way, so that no half-written
// sheet is taken for the list.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace editor {

template <class Write>
void removedOnFailure(const std::string& path, Write&& write) {
    try {
        write();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}

}  // namespace editor
