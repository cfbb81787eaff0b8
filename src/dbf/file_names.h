// File names around a table: its memo and index files beside it (found whatever the case of
// their extension, as files copied from other systems often have it), and free numbered names
// for temporary and backup copies ("DSKWOR00_1.DBF").
#pragma once

#include <string>

namespace dbf {

bool fileExists(const std::string& fileName);
// fileName with its extension (the part after the last "." of the last path component)
// replaced by extension, which includes its ".".
std::string changeFileExt(const std::string& fileName, const std::string& extension);
// The existing file named like fileName with the extension in any case; when none exists,
// the name with the extension as given.
std::string findSiblingFile(const std::string& fileName, const std::string& extension);
// The first of "name_1.ext", "name_2.ext", ... that does not exist.
std::string freeNumberedFileName(const std::string& fileName);
// Makes copy a second name of (or, where the file system has no links, a copy of) source.
bool linkOrCopyFile(const std::string& source, const std::string& copy);

}  // namespace dbf
