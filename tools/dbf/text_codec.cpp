// Character field text to and from UTF-8.
#include "text_codec.h"

#include "codecs/code_page.h"
#include "codecs/iran_system.h"
#include "dbf/dbf_globals.h"
#include "tool_error.h"

#include <algorithm>

namespace dbftool {

TextCodec::TextCodec(int codePageInUse, bool iranSystem) : m_iranSystem(iranSystem)
{
    const unsigned ansi = dbf::DbfGlobals::instance().ansiCodePage();
    m_tableCodePage = codePageInUse > 0 ? static_cast<unsigned>(codePageInUse) : ansi;
    m_codePage = m_tableCodePage;
    // A code page the platform cannot convert reaches the program as ANSI bytes, as it does
    // in the editor: show what the editor would show.
    if (!codecs::isCodePageAvailable(m_codePage)) m_codePage = ansi;
}

std::string TextCodec::toUtf8(std::string_view stored) const
{
    std::string text;
    toUtf8(stored, text);
    return text;
}

void TextCodec::toUtf8(std::string_view stored, std::string& out) const
{
    if (m_iranSystem) codecs::iranSystemToUnicode(stored, out);
    else codecs::decodeCodePage(stored, m_codePage, out);
}

namespace {

// The length of the UTF-8 sequence that starts with lead (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string TextCodec::fromUtf8(std::string_view text) const
{
    if (m_iranSystem) return codecs::unicodeToIranSystem(text);
    if (m_codePage != m_tableCodePage &&
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        throw ToolError("the table's code page " + std::to_string(m_tableCodePage) +
                        " cannot be converted here: only ASCII text can be written");
    std::string stored = codecs::encodeCodePage(text, m_codePage);
    if (std::count(stored.begin(), stored.end(), '?') == std::count(text.begin(), text.end(), '?'))
        return stored;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view character = text.substr(i, n);
        if (character != "?" && codecs::encodeCodePage(character, m_codePage) == "?")
            throw ToolError("\"" + std::string(character) + "\" has no character in code page " +
                            std::to_string(m_codePage));
        i += n;
    }
    throw ToolError("the text cannot be written in code page " + std::to_string(m_codePage));
}

}  // namespace dbftool
