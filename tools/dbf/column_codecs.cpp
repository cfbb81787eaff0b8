// Choosing the Iran System columns: named, or for a list file from its layout.
#include "column_codecs.h"

#include "tool_error.h"

#include "dbf/code_page_conversion.h"
#include "editor/list/list_layout.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

namespace dbftool {

namespace {

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Which table of a list the file is, by its name as the editor pairs them; none for another file.
std::optional<editor::ListTable> listTableOf(const std::string& path)
{
    const std::string name = upper(std::filesystem::path(path).filename().string());
    if (name.find("DSKWOR") != std::string::npos) return editor::ListTable::Worker;
    if (name.find("DSKKAR") != std::string::npos) return editor::ListTable::Header;
    return std::nullopt;
}

}  // namespace

ColumnCodecs::ColumnCodecs(const dbf::DbfFile& file, const std::string& path, int codePageInUse,
                           const IranSystemOption& option)
    : m_plain(codePageInUse, false),
      m_iranSystem(codePageInUse, true),
      m_iranSystemColumns(static_cast<std::size_t>(file.fieldDefs().count()), false)
{
    using Kind = IranSystemOption::Kind;
    const auto mark = [&](const std::string& name) {
        const dbf::DbfFieldDef* def = file.getFieldInfo(dbf::utf8ToAnsi(name));
        if (def != nullptr) m_iranSystemColumns[static_cast<std::size_t>(def->index())] = true;
        return def != nullptr;
    };
    if (option.kind == Kind::named) {
        for (const std::string& name : option.columns)
            if (!mark(name)) throw ToolError("--iran-system names \"" + name + "\", which the table has no column of");
    } else if (option.kind == Kind::bare) {
        const std::optional<editor::ListTable> table = listTableOf(path);
        if (!table) {
            std::fill(m_iranSystemColumns.begin(), m_iranSystemColumns.end(), true);
        } else {
            // Only the columns the list keeps in Iran System: its numbers and dates are ASCII.
            for (const editor::ListFieldDecl& decl : editor::listFieldDecls(*table))
                if (decl.iranSystem) mark(std::string(decl.name));
        }
    }
}

const TextCodec& ColumnCodecs::forColumn(int column) const
{
    return m_iranSystemColumns.at(static_cast<std::size_t>(column)) ? m_iranSystem : m_plain;
}

}  // namespace dbftool
