// The backward scan both directions of the Iran System conversion share. A line is read from its
// last byte to its first, which turns visual order into logical order and back; parentheses swap,
// and a run of digits, of Latin letters or of Persian letters is taken whole and handed to the
// direction's own writer for that kind of run.
#pragma once

#include "codecs/output_buffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace codecs {

// What a byte does when the backward scan meets it outside any run.
enum class ScanClass : std::uint8_t { Dropped, OpenParen, CloseParen, NumberRun, LatinRun, PersianRun, Copied };

using ByteSet = std::array<bool, 256>;

inline unsigned byteAt(std::string_view s, std::size_t i)
{
    return static_cast<unsigned char>(s[i]);
}

// Takes bytes backwards from position `end` - 1 while they belong to the run; returns where the
// run begins.
inline std::size_t runBegin(std::string_view line, std::size_t end, const ByteSet& member)
{
    std::size_t begin = end;
    while (begin > 0 && member[byteAt(line, begin - 1)]) --begin;
    return begin;
}

// One direction's tables and run writers. A writer gets the run as the bytes from `begin` to
// `end` of the line: taken backwards, its first byte taken is line[end - 1].
struct ReverseScan {
    using AppendRun = void (*)(OutputBuffer& out, std::string_view line, std::size_t begin, std::size_t end);
    const std::array<ScanClass, 256>& scanClass;
    const ByteSet& numberMembers;
    const ByteSet& latinMembers;
    const ByteSet& persianMembers;
    AppendRun appendNumberRun;
    AppendRun appendLatinRun;
    AppendRun appendPersianRun;
};

// The direction is a template argument so that its tables and writers are known at compile time
// and the converters' inner loop stays free of indirect calls. Room in `out` is the caller's.
template <const ReverseScan& scan>
void scanLineBackwards(OutputBuffer& out, std::string_view line)
{
    std::size_t end = line.size();  // the scan stands on the byte before `end`
    while (end > 0) {
        const unsigned b = byteAt(line, end - 1);
        std::size_t begin = end - 1;
        switch (scan.scanClass[b]) {
        case ScanClass::Dropped:
            break;
        case ScanClass::OpenParen:
            out.put(')');
            break;
        case ScanClass::CloseParen:
            out.put('(');
            break;
        case ScanClass::NumberRun:
            begin = runBegin(line, end, scan.numberMembers);
            scan.appendNumberRun(out, line, begin, end);
            break;
        case ScanClass::LatinRun:
            begin = runBegin(line, end, scan.latinMembers);
            scan.appendLatinRun(out, line, begin, end);
            break;
        case ScanClass::PersianRun:
            begin = runBegin(line, end, scan.persianMembers);
            scan.appendPersianRun(out, line, begin, end);
            break;
        case ScanClass::Copied:
            out.put(static_cast<char>(b));  // control characters and punctuation, unchanged
            break;
        }
        end = begin;
    }
}

}  // namespace codecs
