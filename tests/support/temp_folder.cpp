// Making and removing the tests' temporary folders.
#include "support/temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace test_support {

TempFolder::TempFolder(std::string_view prefix) {
    // mkdtemp fills in the six trailing X characters in place, so after the call the pattern
    // string holds the created folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // Removal failures go to this error code instead of being thrown from the destructor; a folder
    // that cannot be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace test_support
