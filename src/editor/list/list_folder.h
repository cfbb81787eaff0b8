// The folder a new list is written into: never one that already holds list files (nothing of
// another list is written over), created when missing, and left as it was found when the writing
// fails half-way, so that a clerk never finds half a list.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// A new list cannot be written where it was asked for; the message is the clerk's.
class ListFolderRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kFolderHoldsList = "در اين پوشه از پيش فايل ليست هست و روي آن نوشته نمي شود: ";
inline constexpr std::string_view kNotAFolder = "اين نشاني پوشه نيست: ";
inline constexpr std::string_view kFolderNotMade = "پوشه ساخته نشد: ";

// While alive, the folder is ready to take a new list's files: it exists, and held no list file
// (a name with DSKKAR or DSKWOR in any letter case) when this was made. Files written through
// file() are removed again, and a folder made here with them, unless keep() is called.
class NewListFolder {
public:
    // Raises ListFolderRefused for a folder that holds list files, a path that is not a folder,
    // or a folder that cannot be made.
    explicit NewListFolder(const std::string& folder);
    ~NewListFolder();
    NewListFolder(const NewListFolder&) = delete;
    NewListFolder& operator=(const NewListFolder&) = delete;

    // The folder with a trailing "/", absolute.
    std::string path() const;
    // The path of a file about to be written there; it is removed again unless kept.
    std::string file(const std::string& name);
    // The list is complete: everything written stays.
    void keep() { m_kept = true; }

private:
    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_written;
    std::vector<std::filesystem::path> m_madeFolders;
    bool m_kept = false;
};

}  // namespace editor
