// Code-page conversion through the codecs, with the platform's ANSI and OEM code pages.
#include "dbf/code_page_conversion.h"

#include "codecs/code_page.h"
#include "dbf/dbf_globals.h"

namespace dbf {

std::string convertCodePage(int fromCodePage, int toCodePage, std::string_view source)
{
    const DbfGlobals& globals = DbfGlobals::instance();
    const auto ansi = static_cast<int>(globals.ansiCodePage());
    // OEM to ANSI and back are the platform's own conversions, equal pages a copy; both come
    // down to recoding here, which leaves equal pages alone.
    if (fromCodePage == toCodePage) return std::string(source);
    const auto from = static_cast<unsigned>(fromCodePage == 0 ? ansi : fromCodePage);
    const auto to = static_cast<unsigned>(toCodePage == 0 ? ansi : toCodePage);
    if (from == to) {
        // Code page 0 against the ANSI page itself: through Unicode and back, so that a byte the
        // page does not define is replaced as the platform would.
        return codecs::encodeCodePage(codecs::decodeCodePage(source, from), to);
    }
    return codecs::recodeCodePage(source, from, to);
}

std::string utf8ToAnsi(std::string_view utf8)
{
    return codecs::encodeCodePage(utf8, DbfGlobals::instance().ansiCodePage());
}

std::string ansiToUtf8(std::string_view bytes)
{
    return codecs::decodeCodePage(bytes, DbfGlobals::instance().ansiCodePage());
}

}  // namespace dbf
