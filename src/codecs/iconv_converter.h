// An owned iconv descriptor and the per-thread cache of them. iconv_t carries conversion state and
// must not be shared between threads, so each thread keeps its own descriptors, opened on first use.
#pragma once

#include <iconv.h>

#include <string>

namespace codecs {

class IconvConverter {
public:
    IconvConverter(const std::string& to, const std::string& from);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool isOpen() const { return m_descriptor != invalidDescriptor(); }
    iconv_t descriptor() const { return m_descriptor; }
    // Back to the initial shift state, as before a new text.
    void reset() const;

private:
    static iconv_t invalidDescriptor() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_descriptor;
};

// The calling thread's descriptor for the pair of iconv names, or null when iconv cannot open it.
IconvConverter* threadConverter(const std::string& to, const std::string& from);

// The iconv name of a Windows code page number.
std::string iconvCodePageName(unsigned codePage);

}  // namespace codecs
