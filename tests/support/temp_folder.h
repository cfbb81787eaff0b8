// A fresh folder under the system's temporary folder for one test, removed with everything in
// it when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class TempFolder {
public:
    // prefix starts the folder's name, so that a folder left behind says which tests made it.
    explicit TempFolder(std::string_view prefix = "tarnwell");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // With a trailing "/", as folders are handed to the list code.
    std::string folder() const { return m_path.string() + "/"; }
    std::string file(std::string_view name) const { return folder() + std::string(name); }

private:
    std::filesystem::path m_path;
};

}  // namespace test_support
