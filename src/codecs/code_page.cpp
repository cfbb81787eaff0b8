// Code page conversion: single-byte pages through a table built once per page, other pages
// (the double-byte East Asian ones) through the calling thread's own iconv descriptors.
#include "codecs/code_page.h"

#include "codecs/iconv_converter.h"
#include "codecs/output_buffer.h"
#include "codecs/single_byte_table.h"
#include "codecs/utf8.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

namespace codecs {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr unsigned kDosArabicCodePage = 720;

struct CodePageEntry {
    bool available = false;
    std::unique_ptr<SingleByteTable> table;  // null: convert through iconv
};

CodePageEntry makeEntry(unsigned codePage)
{
    CodePageEntry entry;
    if (codePage == kDosArabicCodePage) {
        entry.available = true;
        entry.table = codePage720Table();
        return entry;
    }
    const std::string name = iconvCodePageName(codePage);
    entry.available = IconvConverter("UTF-8", name).isOpen() && IconvConverter(name, "UTF-8").isOpen();
    if (entry.available) entry.table = probeSingleByteTable(codePage);
    return entry;
}

// Entries are created on first use and never change or go away, so a reference stays valid
// for the life of the process and may be read by any thread without locking.
const CodePageEntry& codePageEntry(unsigned codePage)
{
    thread_local unsigned lastCodePage = 0;
    thread_local const CodePageEntry* lastEntry = nullptr;
    if (lastEntry && lastCodePage == codePage) return *lastEntry;

    struct Registry {
        std::mutex mutex;
        std::map<unsigned, CodePageEntry> entries;
    };
    static auto* const registry = new Registry;  // never destroyed: callers may run during exit
    std::lock_guard lock(registry->mutex);
    auto found = registry->entries.find(codePage);
    if (found == registry->entries.end())
        found = registry->entries.emplace(codePage, makeEntry(codePage)).first;
    lastCodePage = codePage;
    lastEntry = &found->second;
    return *lastEntry;
}

void decodeWithTable(std::string_view bytes, const SingleByteTable& table, std::string& out)
{
    OutputBuffer buffer(std::move(out));
    buffer.makeRoom(bytes.size() * 4);
    const bool keepsAscii = table.keepsAscii();
    for (std::size_t i = 0; i < bytes.size();) {
        // Runs of ASCII, most of the text in many tables, are copied as they are.
        std::size_t run = i;
        if (keepsAscii)
            while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
        if (run > i) {
            buffer.putBytes(bytes.substr(i, run - i));
            i = run;
            continue;
        }
        buffer.putBytes(table.toUtf8(static_cast<unsigned char>(bytes[i++])));
    }
    out = buffer.take();
}

std::string encodeWithTable(std::string_view utf8, const SingleByteTable& table)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // ASCII and two-byte sequences (every letter of the 8-bit pages' scripts) inline.
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        int byte;
        if (lead < 0x80) {
            byte = table.fromUnicode(lead);
            ++pos;
        } else if (lead >= 0xC2 && lead <= 0xDF && pos + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[pos + 1]) & 0xC0) == 0x80) {
            byte = table.fromUnicode((static_cast<char32_t>(lead & 0x1F) << 6) |
                                     (static_cast<unsigned char>(utf8[pos + 1]) & 0x3F));
            pos += 2;
        } else {
            const Utf8Unit unit = readUtf8(utf8, pos);
            pos += unit.length;
            byte = unit.valid ? table.fromUnicode(unit.code) : -1;
        }
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

// Runs iconv over the input, appending its output; on a sequence it cannot convert, appends
// `replacement`, skips `skipLength(position)` bytes and goes on from the initial state.
template <typename SkipLength>
void runIconv(const IconvConverter& converter, std::string_view input, std::string& out,
              std::string_view replacement, SkipLength skipLength)
{
    char buffer[4096];
    char* in = const_cast<char*>(input.data());  // iconv's signature; it does not write the input
    std::size_t inLeft = input.size();
    while (true) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter.descriptor(), &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, outPtr);
        if (result != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) continue;
        // EILSEQ, or EINVAL for a sequence cut off by the end of the input.
        out += replacement;
        const std::size_t skip = std::min(skipLength(static_cast<std::size_t>(in - input.data())), inLeft);
        in += skip;
        inLeft -= skip;
        converter.reset();
        if (inLeft == 0) break;
    }
}

void flushIconv(const IconvConverter& converter, std::string& out)
{
    char buffer[64];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(converter.descriptor(), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, outPtr);
}

std::string decodeWithIconv(std::string_view bytes, unsigned codePage)
{
    IconvConverter* converter = threadConverter("UTF-8", iconvCodePageName(codePage));
    if (!converter) return std::string(bytes);
    converter->reset();
    std::string out;
    out.reserve(bytes.size() * 2);
    std::string replacement;
    appendUtf8(replacement, kReplacementCharacter);
    runIconv(*converter, bytes, out, replacement, [](std::size_t) { return std::size_t{1}; });
    flushIconv(*converter, out);
    return out;
}

std::string encodeWithIconv(std::string_view utf8, unsigned codePage)
{
    IconvConverter* converter = threadConverter(iconvCodePageName(codePage), "UTF-8");
    if (!converter) return std::string(utf8);
    converter->reset();
    std::string out;
    out.reserve(utf8.size());
    // iconv sees only well-formed stretches, so that each of its failures is a character the
    // page lacks; the malformed bytes between them become '?' here.
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t end = pos;
        while (end < utf8.size()) {
            const Utf8Unit unit = readUtf8(utf8, end);
            if (!unit.valid) break;
            end += unit.length;
        }
        const std::string_view stretch = utf8.substr(pos, end - pos);
        runIconv(*converter, stretch, out, "?",
                 [&](std::size_t at) { return readUtf8(stretch, at).length; });
        if (end < utf8.size()) {
            out += '?';
            ++end;
        }
        pos = end;
    }
    flushIconv(*converter, out);
    return out;
}

}  // namespace

bool isCodePageAvailable(unsigned codePage)
{
    return codePageEntry(codePage).available;
}

std::string decodeCodePage(std::string_view bytes, unsigned codePage)
{
    const CodePageEntry& entry = codePageEntry(codePage);
    if (!entry.available) return std::string(bytes);
    std::string out;
    decodeCodePage(bytes, codePage, out);
    return out;
}

void decodeCodePage(std::string_view bytes, unsigned codePage, std::string& out)
{
    const CodePageEntry& entry = codePageEntry(codePage);
    if (!entry.available) out.assign(bytes);
    else if (entry.table) decodeWithTable(bytes, *entry.table, out);
    else out = decodeWithIconv(bytes, codePage);
}

std::string encodeCodePage(std::string_view utf8, unsigned codePage)
{
    const CodePageEntry& entry = codePageEntry(codePage);
    if (!entry.available) return std::string(utf8);
    return entry.table ? encodeWithTable(utf8, *entry.table) : encodeWithIconv(utf8, codePage);
}

std::string recodeCodePage(std::string_view bytes, unsigned from, unsigned to)
{
    if (from == to || !isCodePageAvailable(from) || !isCodePageAvailable(to)) return std::string(bytes);
    return encodeCodePage(decodeCodePage(bytes, from), to);
}

}  // namespace codecs
