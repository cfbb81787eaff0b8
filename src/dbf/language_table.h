// Language drivers: the byte at offset 29 of a table header (or, at level 7, a language-driver
// name such as "DBWINUS0") names the code page of its character fields. This is the table from
// driver id to code page, locale and level-7 name suffix, and the searches over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dbf {

struct LanguageDriver {
    std::uint16_t codePage = 0;
    std::uint32_t locale = 0;  // compared with 16-bit locale ids: 0x10000 and 0x21004 never match
    std::string_view suffix;   // level-7 name suffix (at most three characters)
    enum class Name : std::uint8_t { bySuffix, none, whole } name = Name::bySuffix;
};

// Indexed by the language-driver id; ids without an entry have code page 0, locale 0 and an
// empty suffix.
const std::array<LanguageDriver, 256>& languageDrivers();

// Ids 1-4 and 94-255 are FoxPro's, 0 and 5-93 dBase's.
bool isFoxProLanguageId(int id);

std::uint16_t codePageOfLanguageId(int id);

// The last dBase id (or, when preferred and present, FoxPro id) with the code page (any when 0)
// and the locale or the suffix; 0 when none.
int findLanguageIdByLocale(int codePage, std::uint16_t locale, bool preferFoxPro);
int findLanguageIdBySuffix(int codePage, std::string_view suffix, bool preferFoxPro);

// The id for a code page and locale, trying any code page when the first search fails.
int languageIdForLocale(int codePage, std::uint32_t locale, bool preferFoxPro);

// The level-7 language-driver name ("DB437DE0", "FOXDE437", "DBWINUS0"), possibly empty.
std::string buildLanguageDriverName(int codePage, std::uint32_t locale, bool foxPro);

// The id a level-7 language-driver name stands for.
int languageIdFromName(std::string_view name);

// The code page a level-7 table's language-driver name gives.
int codePageFromLanguageDriverName(std::string_view name);

}  // namespace dbf
