// The language-driver table and its searches.
#include "dbf/language_table.h"

#include <charconv>

namespace dbf {

namespace {

// One row of the driver table; `name` defaults to bySuffix, so most rows give only id, code page,
// locale and suffix, while `none` builds no level-7 name and `whole` uses the suffix as the whole
// name.
struct Entry {
    int id;
    std::uint16_t codePage;
    std::uint32_t locale;
    std::string_view suffix;
    LanguageDriver::Name name = LanguageDriver::Name::bySuffix;
};

using Name = LanguageDriver::Name;

// Rows are keyed by their own id rather than by position, and ids not listed stay zeroed in the
// built table; every id must lie in 0-255 to fit the 256-entry array.
constexpr Entry kEntries[] = {
    {0x00, 0, 0x10000, "", Name::none},
    {0x01, 437, 0x0409, "US0"},   {0x02, 850, 0x0809, "UK0"},   {0x03, 1252, 0x0809, "UK0"},
    {0x04, 10000, 0x0809, "UK0"}, {0x08, 865, 0x0406, "DA0"},   {0x09, 437, 0x0413, "NL0"},
    {0x0A, 850, 0x0413, "NL0"},   {0x0B, 437, 0x040B, "FI0"},   {0x0C, 850, 0x040B, "FI0"},
    {0x0D, 437, 0x040C, "FR0"},   {0x0E, 850, 0x040C, "FR0"},   {0x0F, 437, 0x0407, "DE0"},
    {0x10, 850, 0x0407, "DE0"},   {0x11, 437, 0x0410, "IT0"},   {0x12, 850, 0x0410, "IT1"},
    {0x13, 932, 0x0411, "JP0"},   {0x14, 850, 0x040A, "ES0"},   {0x15, 437, 0x041D, "SV0"},
    {0x16, 850, 0x041D, "SV1"},   {0x17, 865, 0x0414, "NO0"},   {0x18, 437, 0x040A, "ES1"},
    {0x19, 437, 0x0809, "UK0"},   {0x1A, 850, 0x0809, "UK0"},   {0x1B, 437, 0x0409, "US0"},
    {0x1C, 863, 0x0C0C, "CF1"},   {0x1D, 850, 0x0C0C, "CF1"},   {0x1F, 852, 0x0405, "CZ0"},
    {0x20, 867, 0x0405, "CZ0"},   {0x22, 852, 0x040E, "HDC"},   {0x23, 852, 0x0415, "PO0"},
    {0x24, 860, 0x0416, "PT0"},   {0x25, 850, 0x0416, "PT0"},   {0x26, 866, 0x0419, "RU0"},
    {0x37, 850, 0x0409, "US0"},   {0x4D, 936, 0x0804, "CN0"},   {0x4E, 949, 0x0412, "KO0"},
    {0x4F, 950, 0x0404, "TW0"},   {0x50, 874, 0x041E, "TH0"},   {0x56, 932, 0x0411, "JP1"},
    {0x57, 1252, 0x0000, "US0"},  {0x58, 1252, 0x0809, "WE0"},  {0x59, 1252, 0x040A, "ES0"},
    {0x5E, 437, 0x0407, "DE"},    {0x5F, 437, 0x0414, "NO"},    {0x60, 850, 0x0414, "NO"},
    {0x61, 1252, 0x0407, "DE"},   {0x62, 1252, 0x0414, "NO"},   {0x64, 852, 0x0405, "CZ0"},
    {0x65, 866, 0x0419, "RU0"},   {0x66, 865, 0x0414, "NO"},    {0x67, 861, 0x040F, "IC0"},
    {0x68, 895, 0x0405, "CZ0"},   {0x69, 620, 0x0415, "PO1"},   {0x6A, 737, 0x0408, "GR0"},
    {0x6B, 857, 0x041F, "TR0"},   {0x78, 950, 0x0C04, "CH0"},   {0x79, 949, 0x0412, "KO0"},
    {0x7A, 936, 0x21004, "CS0"},  {0x7B, 932, 0x0411, "JP0"},   {0x7C, 874, 0x041E, "TH0"},
    {0x7D, 1255, 0x040D, "REW"},  {0x7E, 1256, 0x0401, "AR0"},  {0x85, 862, 0x040D, "REW"},
    {0x86, 437, 0x0408, "GR0"},   {0x87, 852, 0x041B, "SL0"},   {0x88, 857, 0x041F, "TR0"},
    {0x8E, 868, 0x0402, "BGDB868", Name::whole},
    {0x96, 10007, 0x0419, "RU0"}, {0x97, 10029, 0x0405, "CZ0"}, {0x98, 10006, 0x0408, "GR0"},
    {0x9B, 1250, 0x0405, ""},     {0x9C, 850, 0x0405, ""},      {0xC8, 1250, 0x0405, "CZ0"},
    {0xC9, 1251, 0x0419, "RU0"},  {0xCA, 1254, 0x041F, "TR0"},  {0xCB, 1253, 0x0408, "GR0"},
};

// Runs at compile time, placing each row at index `id`; unlisted slots keep the default
// LanguageDriver (code page 0), which the searches skip.
constexpr std::array<LanguageDriver, 256> buildTable()
{
    std::array<LanguageDriver, 256> table{};
    for (const Entry& e : kEntries) table[static_cast<std::size_t>(e.id)] = {e.codePage, e.locale, e.suffix, e.name};
    return table;
}

constexpr std::array<LanguageDriver, 256> kLanguageDrivers = buildTable();

// Scans ids upwards, so the last matching dBase id and the last matching FoxPro id win. Example:
// suffix "US0" with code page 437 matches 0x01 (FoxPro) and 0x1B (dBase), giving 0x1B, or 0x01
// when FoxPro is preferred.
template <typename Matches>
int findLanguageId(int codePage, bool preferFoxPro, Matches matches)
{
    int dBaseId = 0;
    int foxProId = 0;
    for (int id = 0; id < 256; ++id) {
        const LanguageDriver& d = kLanguageDrivers[static_cast<std::size_t>(id)];
        // Ids without an entry (code page 0) describe no language and are never an answer.
        if (d.codePage == 0) continue;
        if ((codePage == 0 || d.codePage == codePage) && matches(d)) {
            if (isFoxProLanguageId(id)) foxProId = id;
            else dBaseId = id;
        }
    }
    // The dBase id wins unless FoxPro is preferred and one was found; foxProId may itself be 0,
    // which means no match.
    if (dBaseId != 0 && (!preferFoxPro || foxProId == 0)) return dBaseId;
    return foxProId;
}

// The number the whole text spells, 0 when it spells none.
int numberIn(std::string_view text)
{
    // The leading-digit test rejects a sign that from_chars would accept, and the end test rejects
    // trailing characters: "437" gives 437, "43X" and "-12" give 0, and so does an overflow.
    if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// A start past the end gives an empty view instead of letting substr throw; substr itself clips
// `count`.
std::string_view part(std::string_view text, std::size_t first, std::size_t count)
{
    return first < text.size() ? text.substr(first, count) : std::string_view();
}

// Names spell 1252 as "WIN"; languageIdFromName and codePageFromLanguageDriverName read it back
// the same way.
std::string codePageText(int codePage) { return codePage == 1252 ? "WIN" : std::to_string(codePage); }

}  // namespace

const std::array<LanguageDriver, 256>& languageDrivers() { return kLanguageDrivers; }

bool isFoxProLanguageId(int id) { return (id >= 1 && id <= 4) || id >= 94; }

std::uint16_t codePageOfLanguageId(int id)
{
    // Ids outside 0-255 answer 0, the same as ids without an entry.
    return id >= 0 && id < 256 ? kLanguageDrivers[static_cast<std::size_t>(id)].codePage : 0;
}

int findLanguageIdByLocale(int codePage, std::uint16_t locale, bool preferFoxPro)
{
    return findLanguageId(codePage, preferFoxPro,
                          [&](const LanguageDriver& d) { return d.locale == locale; });
}

int findLanguageIdBySuffix(int codePage, std::string_view suffix, bool preferFoxPro)
{
    return findLanguageId(codePage, preferFoxPro,
                          [&](const LanguageDriver& d) { return d.suffix == suffix; });
}

int languageIdForLocale(int codePage, std::uint32_t locale, bool preferFoxPro)
{
    // Only the low 16 bits take part, so table locales above 0xFFFF never match; the second
    // search, with code page 0, accepts any code page.
    const auto locale16 = static_cast<std::uint16_t>(locale & 0xFFFF);
    const int id = findLanguageIdByLocale(codePage, locale16, preferFoxPro);
    return id != 0 ? id : findLanguageIdByLocale(0, locale16, preferFoxPro);
}

std::string buildLanguageDriverName(int codePage, std::uint32_t locale, bool foxPro)
{
    if (codePage == 0) return {};  // a table without a code page gets no name rather than "DB0..."
    // Example: code page 1252 with locale 0x0407 finds only 0x61 (FoxPro, suffix "DE"), so the
    // dBase name is "DB" + "WIN" + "DE" = "DBWINDE".
    const int id = languageIdForLocale(codePage, locale, foxPro);
    const LanguageDriver& d = kLanguageDrivers[static_cast<std::size_t>(id)];
    // With no match the id is 0, whose row has Name::none, so an unmatched locale yields an empty
    // name.
    if (d.name == Name::none) return {};
    // FoxPro names put the suffix before the code page, dBase names after it; `whole` is honoured
    // only for dBase names.
    if (foxPro) return "FOX" + std::string(d.suffix) + codePageText(codePage);
    if (d.name == Name::whole) return std::string(d.suffix);
    return "DB" + codePageText(codePage) + std::string(d.suffix);
}

int languageIdFromName(std::string_view name)
{
    if (name.empty()) return 0;
    const bool foxPro = name.substr(0, 3) == "FOX";
    // Characters counted from 1: FoxPro names carry the suffix in 4-5 and the code page in
    // 6-8, dBase names the code page in 3-5 and the suffix in 6-8.
    const std::string_view pageText = foxPro ? part(name, 5, 3) : part(name, 2, 3);
    const std::string_view suffix = foxPro ? part(name, 3, 2) : part(name, 5, 3);
    int codePage;
    // Page text that is neither a keyword nor all digits gives 0, which lets the search accept any
    // code page. Example: "FOXDE437" reads page "437" and suffix "DE" and finds 0x5E.
    if (pageText == "WIN") codePage = 1252;
    else if (pageText == "REW") codePage = 1255;
    else codePage = numberIn(pageText);
    return findLanguageIdBySuffix(codePage, suffix, foxPro);
}

int codePageFromLanguageDriverName(std::string_view name)
{
    // dBase names allow a fourth code-page digit at index 5: "DB437DE0" gives 437 because 'D' is
    // not a digit, and a name with "125" then '0' gives 1250. FoxPro names read exactly three
    // characters.
    if (name.substr(0, 2) == "DB") {
        if (part(name, 2, 3) == "WIN") return 1252;
        if (part(name, 2, 6) == "HEBREW") return 1255;
        int codePage = numberIn(part(name, 2, 3));
        if (name.size() >= 6 && name[5] >= '0' && name[5] <= '9') codePage = codePage * 10 + (name[5] - '0');
        return codePage;
    }
    if (name.substr(0, 3) == "FOX") {
        if (part(name, 5, 3) == "WIN") return 1252;
        return numberIn(part(name, 5, 3));
    }
    return 0;
}

}  // namespace dbf
