// iconv descriptors: RAII ownership and a thread-local cache keyed by the pair of names.
#include "codecs/iconv_converter.h"

#include <map>
#include <memory>
#include <utility>

namespace codecs {

IconvConverter::IconvConverter(const std::string& to, const std::string& from)
    : m_descriptor(iconv_open(to.c_str(), from.c_str()))
{
}

IconvConverter::~IconvConverter()
{
    if (isOpen()) iconv_close(m_descriptor);
}

void IconvConverter::reset() const
{
    iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
}

IconvConverter* threadConverter(const std::string& to, const std::string& from)
{
    // A failed open is cached too (as a closed converter), so an unknown name is asked once per thread.
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<IconvConverter>> cache;
    auto& slot = cache[{to, from}];
    if (!slot) slot = std::make_unique<IconvConverter>(to, from);
    return slot->isOpen() ? slot.get() : nullptr;
}

std::string iconvCodePageName(unsigned codePage)
{
    return "CP" + std::to_string(codePage);
}

}  // namespace codecs
