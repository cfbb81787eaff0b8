// The one process-wide object of engine settings, DbfGlobals: which code pages the platform
// converts, the code pages and language driver used when tables are opened and created, and
// the computer name stamped into lock fields. It reads a platform description when created;
// the program's is ANSI code page 1256, OEM code page 720 and the Persian user locale 0x0429,
// so that the bytes of a list file pass through unchanged. Tests install other descriptions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dbf {

struct PlatformDescription {
    unsigned ansiCodePage = 1256;
    unsigned oemCodePage = 720;
    std::uint32_t userLocale = 0x0429;
    std::string computerName;  // empty: the host name
    // Which code pages convert; empty: those the codecs convert (iconv, and our table for 720).
    std::function<bool(unsigned)> codePageInstalled;

    // The platform this program runs on.
    static PlatformDescription program();
};

// How a dataset turns the bytes of character fields into program text (chosen per table).
enum DbfTranslationMode { tmNoneAvailable, tmNoneNeeded, tmSimple, tmAdvanced };
// What a handler may choose when no translation is available.
enum DbfLanguageAction { laReadOnly, laForceOEM, laForceANSI, laDefault };

class DbfGlobals {
public:
    explicit DbfGlobals(PlatformDescription platform);

    // The process-wide instance, created with PlatformDescription::program() on first use.
    static DbfGlobals& instance();
    // Replaces the process-wide instance by one for another platform (tests).
    static void install(PlatformDescription platform);

    const PlatformDescription& platform() const { return m_platform; }
    unsigned ansiCodePage() const { return m_platform.ansiCodePage; }
    unsigned oemCodePage() const { return m_platform.oemCodePage; }
    std::uint32_t userLocale() const { return m_platform.userLocale; }

    // Code page 0 is never installed.
    bool codePageInstalled(int codePage) const;

    bool currencyAsBCD() const { return m_currencyAsBCD; }
    void setCurrencyAsBCD(bool value) { m_currencyAsBCD = value; }
    int defaultOpenCodePage() const { return m_defaultOpenCodePage; }
    void setDefaultOpenCodePage(int value) { m_defaultOpenCodePage = value; }
    // Read: the code page of defaultCreateLangId(). Write: the language id for that code page
    // and the user's locale, dBase ids preferred.
    int defaultCreateCodePage() const;
    void setDefaultCreateCodePage(int value);
    int defaultCreateLangId() const { return m_defaultCreateLangId; }
    void setDefaultCreateLangId(int value) { m_defaultCreateLangId = value; }
    const std::string& userName() const { return m_userName; }
    int userNameLen() const { return static_cast<int>(m_userName.size()); }

private:
    PlatformDescription m_platform;
    bool m_currencyAsBCD = true;
    int m_defaultOpenCodePage = 0;
    int m_defaultCreateLangId = 0;
    std::string m_userName;
};

}  // namespace dbf
