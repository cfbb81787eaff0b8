// A temporary folder for a test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace editor::test {

class TempFolder {
public:
    // The folder's own name may hold blanks and Persian letters, as users' folders do.
    explicit TempFolder(const std::string& name = "list") : m_path(m_root.path() / name) {
        std::filesystem::create_directories(m_path);
    }

    // The folder with a trailing "/", as the pairing reports it.
    std::string folder() const { return m_path.string() + "/"; }
    std::string file(const std::string& name) const { return folder() + name; }
    void touch(const std::string& name) const { std::ofstream(file(name)) << "x"; }

private:
    test_support::TempFolder m_root;
    std::filesystem::path m_path;
};

}  // namespace editor::test
