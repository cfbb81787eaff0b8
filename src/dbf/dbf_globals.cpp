// Engine settings and the platform description they come from.
#include "dbf/dbf_globals.h"

#include "codecs/code_page.h"
#include "dbf/language_table.h"

#include <memory>
#include <unistd.h>

namespace dbf {

namespace {

constexpr std::size_t kMaxComputerNameLength = 16;

// Holds the process-wide instance as a function-local static, so it is constructed on the first
// call rather than at static initialization; instance() fills it lazily and install() replaces it.
std::unique_ptr<DbfGlobals>& globalsSlot()
{
    static std::unique_ptr<DbfGlobals> globals;
    return globals;
}

std::string hostName()
{
    // The buffer is zeroed and one byte short of its size is passed, so the name stays terminated
    // even when it fills the buffer; a failing call gives an empty name.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace

PlatformDescription PlatformDescription::program() { return PlatformDescription{}; }

DbfGlobals::DbfGlobals(PlatformDescription platform) : m_platform(std::move(platform))
{
    // An empty predicate falls back to the codecs' check, so codePageInstalled() never calls an
    // empty std::function.
    if (!m_platform.codePageInstalled)
        m_platform.codePageInstalled = [](unsigned codePage) {
            return codecs::isCodePageAvailable(codePage);
        };
    m_defaultOpenCodePage = static_cast<int>(m_platform.ansiCodePage);
    // Goes through the language-id lookup, so defaultCreateCodePage() reads back the code page of
    // the chosen id, which need not be the ANSI page itself.
    setDefaultCreateCodePage(static_cast<int>(m_platform.ansiCodePage));
    m_userName = m_platform.computerName.empty() ? hostName() : m_platform.computerName;
    // Cuts to kMaxComputerNameLength bytes, e.g. a 20-character host name keeps its first 16.
    if (m_userName.size() > kMaxComputerNameLength) m_userName.resize(kMaxComputerNameLength);
}

DbfGlobals& DbfGlobals::instance()
{
    auto& slot = globalsSlot();
    if (!slot) slot = std::make_unique<DbfGlobals>(PlatformDescription::program());
    return *slot;
}

void DbfGlobals::install(PlatformDescription platform)
{
    globalsSlot() = std::make_unique<DbfGlobals>(std::move(platform));
}

bool DbfGlobals::codePageInstalled(int codePage) const
{
    // Non-positive pages are refused before the cast, so a negative value never reaches the
    // predicate as a large unsigned page.
    return codePage > 0 && m_platform.codePageInstalled(static_cast<unsigned>(codePage));
}

int DbfGlobals::defaultCreateCodePage() const { return codePageOfLanguageId(m_defaultCreateLangId); }

void DbfGlobals::setDefaultCreateCodePage(int value)
{
    m_defaultCreateLangId = languageIdForLocale(value, m_platform.userLocale, false);
}

}  // namespace dbf
