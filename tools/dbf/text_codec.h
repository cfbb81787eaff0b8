// How the bytes of character fields become UTF-8 text for JSON and back: through the table's code
// page in use, or as Iran System text (the insurance lists' own character set).
#pragma once

#include <string>
#include <string_view>

namespace dbftool {

class TextCodec {
public:
    // codePageInUse 0 stands for the platform's ANSI code page, as it does for the engine.
    TextCodec(int codePageInUse, bool iranSystem);

    std::string toUtf8(std::string_view stored) const;
    // The same into out, whose room is kept from call to call.
    void toUtf8(std::string_view stored, std::string& out) const;
    // Raises ToolError when the code page has no character for part of the text (a '?' in its
    // place would lose what the user wrote), and for text beyond ASCII when the table's code
    // page cannot be converted here at all.
    std::string fromUtf8(std::string_view text) const;

private:
    unsigned m_codePage;
    unsigned m_tableCodePage;  // as the table names it; differs when that cannot be converted
    bool m_iranSystem;
};

}  // namespace dbftool
