// A temporary folder for a test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace editor::test {

class TempFolder {
public:
    // The folder's own name may hold blanks and Persian letters, as users' folders do.
    explicit TempFolder(const std::string& name = "list") {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwell-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
        m_path = m_root / name;
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing "/", as the pairing reports it.
    std::string folder() const { return m_path.string() + "/"; }
    std::string file(const std::string& name) const { return folder() + name; }
    void touch(const std::string& name) const { std::ofstream(file(name)) << "x"; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_path;
};

}  // namespace editor::test
