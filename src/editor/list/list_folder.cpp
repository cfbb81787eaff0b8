// Making ready, and if need be tidying away, the folder of a new list.
#include "editor/list/list_folder.h"

#include <system_error>

#include "editor/list/list_pairing.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

// A folder the user named with or without its trailing "/" is the same folder.
fs::path folderPath(const std::string& folder) {
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(folder), ec);
    if (ec) path = fs::path(folder);
    path = path.lexically_normal();
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
    return path;
}

bool holdsListFile(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (namesListFile(it->path().filename().string())) return true;
    }
    return false;
}

}  // namespace

NewListFolder::NewListFolder(const std::string& folder) : m_folder(folderPath(folder)) {
    std::error_code ec;
    const fs::file_status status = fs::status(m_folder, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) throw ListFolderRefused(std::string(kNotAFolder) + m_folder.string());
        if (holdsListFile(m_folder)) throw ListFolderRefused(std::string(kFolderHoldsList) + m_folder.string());
        return;
    }
    // Each folder made on the way is noted, so that a failure takes them all back.
    std::vector<fs::path> missing;
    for (fs::path p = m_folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!fs::create_directory(*it, ec) && ec) {
            const std::string detail = ec.message();
            for (auto made = m_madeFolders.rbegin(); made != m_madeFolders.rend(); ++made) fs::remove(*made, ec);
            throw ListFolderRefused(std::string(kFolderNotMade) + m_folder.string() + " (" + detail + ")");
        }
        m_madeFolders.push_back(*it);
    }
}

NewListFolder::~NewListFolder() {
    if (m_kept) return;
    std::error_code ec;
    for (const fs::path& written : m_written) fs::remove(written, ec);
    for (auto made = m_madeFolders.rbegin(); made != m_madeFolders.rend(); ++made) fs::remove(*made, ec);
}

std::string NewListFolder::path() const { return (m_folder / "").string(); }

std::string NewListFolder::file(const std::string& name) {
    const fs::path file = m_folder / name;
    m_written.push_back(file);
    return file.string();
}

}  // namespace editor
