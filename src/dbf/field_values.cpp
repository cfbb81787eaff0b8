// Field values in and out of record images: binary forms by native type, and the text path of
// character, numeric, logical and date fields.
#include "dbf/byte_order.h"
#include "dbf/date_time.h"
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/dbf_messages.h"
#include "dbf/field_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dbf {

namespace {

constexpr std::int64_t kJulianDayOfDayZero = 1721425;  // a Julian day minus this is a day number

// True when all count bytes are zero; the binary fields below treat an all-zero image as empty, so
// readers check this before decoding.
bool allZero(const char* p, int count)
{
    for (int i = 0; i < count; ++i)
        if (p[i] != 0) return false;
    return true;
}

// A date-time into the caller's buffer in the representation the kind and flag ask for.
void putDate(void* dst, FieldType dataType, bool nativeFormat, double dateTime)
{
    // A null dst makes the call a no-op, so the read path can report presence without a buffer.
    // For ftDate with nativeFormat the caller gets a 32-bit day number taken from the time stamp;
    // every other combination gets the full double date-time.
    if (dst == nullptr) return;
    if (dataType == ftDate && nativeFormat) {
        const std::int32_t day = dateTimeToTimeStamp(dateTime).date;
        std::memcpy(dst, &day, sizeof day);
    } else {
        std::memcpy(dst, &dateTime, sizeof dateTime);
    }
}

// The inverse of putDate: a native ftDate buffer holds only the 32-bit day, which is copied into a
// time stamp before conversion; otherwise the buffer is read as a double.
double takeDate(const void* src, FieldType dataType, bool nativeFormat)
{
    if (dataType == ftDate && nativeFormat) {
        TimeStamp stamp;
        std::memcpy(&stamp.date, src, sizeof stamp.date);
        return timeStampToDateTime(stamp);
    }
    double value;
    std::memcpy(&value, src, sizeof value);
    return value;
}

// Copies the bytes of value into dst and skips a null dst; the caller picks T to match the buffer
// width its data type implies, such as int16 for ftSmallint and ftBoolean or int32 for ftInteger.
template <typename T>
void put(void* dst, T value)
{
    if (dst != nullptr) std::memcpy(dst, &value, sizeof value);
}

// Reads a T through memcpy, so the source buffer need not be aligned for T.
template <typename T>
T take(const void* src)
{
    T value;
    std::memcpy(&value, src, sizeof value);
    return value;
}

// Whether a field of this native type keeps its value as text in the record (the text path).
bool storesText(char nativeType, int size, bool foxPro)
{
    // The listed types keep a binary form in the record. 'B' is binary only in FoxPro tables,
    // where it is a double; elsewhere it is a block number as text. 'M' and 'G' are binary only
    // when the field is exactly four bytes wide, holding a little-endian block number.
    switch (nativeType) {
    case 'I':
    case '+':
    case '@':
    case 'O':
    case 'T':
    case 'Y': return false;
    case 'B': return !foxPro;
    case 'M':
    case 'G': return size != 4;
    default: return true;
    }
}

// An integer written as text must fit the field's width. The exponent form a number falls back
// to reads back as another number (1234567890123 in twelve characters becomes 1.2345679E12), and
// a blank field as none: both would store a value nobody wrote. Values with decimals keep the
// exponent form, which other programs read as what it is; memo block numbers have their own rule.
void checkIntegerFits(const DbfFieldDef& def, FieldType dataType, const void* src)
{
    // The width is checked against the decimal text length, sign included. -12345 needs six
    // characters, so a five-wide field refuses it while 12345 fits.
    std::int64_t value = 0;
    switch (dataType) {
    case ftSmallint: value = take<std::int16_t>(src); break;
    case ftInteger:
    case ftAutoInc:
        // Integers written into blob fields are memo block numbers, which are zero-padded on write
        // and skipped here.
        if (def.isBlob()) return;
        value = take<std::int32_t>(src);
        break;
    case ftLargeint: value = take<std::int64_t>(src); break;
    default: return;
    }
    if (std::to_string(value).size() > static_cast<std::size_t>(std::max(def.size(), 0)))
        throw DbfError(messages::integerTooWide(def.fieldName(), value, def.size()));
}

// A part of a date text as a number; 0 when missing or not a number.
int datePart(const char* text, int available, int first, int count)
{
    // A part that starts at or after the field's end reads as 0. A part cut short by the end is
    // read from the characters that remain. With available 10, the two-character part at 8 is read
    // in full and the one at 10 is 0.
    if (first >= available) return 0;
    std::int32_t value = 0;
    if (!fieldTextToInt(text + first, std::min(count, available - first), 0, value)) return 0;
    return value;
}

}  // namespace

// Null flags hold one bit per nullable field inside the null-flags field, low bit first. Position
// 10 is bit 2 (mask 0x04) of the flags field's second byte. With no flags field, or with a
// position past its bytes, no field counts as null.
bool DbfFile::isNullFlagSet(const DbfFieldDef& def, const char* record) const
{
    const int bit = def.nullPosition();
    if (m_nullField == nullptr || bit < 0 || bit / 8 >= m_nullField->size()) return false;
    return (static_cast<unsigned char>(record[m_nullField->offset() + bit / 8]) >> (bit % 8)) & 1;
}

// Sets or clears the same bit isNullFlagSet reads and leaves the other bits of the byte untouched;
// positions the flags cannot hold are ignored.
void DbfFile::setNullFlag(const DbfFieldDef& def, char* record, bool isNull) const
{
    const int bit = def.nullPosition();
    if (m_nullField == nullptr || bit < 0 || bit / 8 >= m_nullField->size()) return;
    char& flags = record[m_nullField->offset() + bit / 8];
    const auto mask = static_cast<unsigned char>(1u << (bit % 8));
    flags = static_cast<char>(isNull ? (flags | mask) : (flags & ~mask));
}

bool DbfFile::getFieldData(int column, FieldType dataType, const char* src, void* dst,
                           bool nativeFormat) const
{
    // An out-of-range column reads as empty (false) rather than raising.
    if (column < 0 || column >= m_fieldDefs.count()) return false;
    return getFieldDataFromDef(m_fieldDefs[column], dataType, src, dst, nativeFormat);
}

// Returns true when the field holds a value and, when dst is non-null, writes it there in the form
// dataType asks for. Binary native types are decoded by their stored layout first; every other
// type falls through to the text path below.
bool DbfFile::getFieldDataFromDef(const DbfFieldDef& def, FieldType dataType, const char* src,
                                  void* dst, bool nativeFormat) const
{
    if (src == nullptr) return false;
    // With no buffer and a null flag for this field, presence comes from the flag alone and the
    // field bytes are not examined.
    if (m_nullField != nullptr && dst == nullptr && def.nullPosition() >= 0)
        return !isNullFlagSet(def, src);

    const char* p = src + def.offset();
    const int size = def.size();
    const bool foxPro = m_dbfVersion == xFoxPro;
    switch (def.nativeFieldType()) {
    case 'I':
    case '+':
        if (size < 4) return false;
        if (foxPro) {
            put(dst, static_cast<std::int32_t>(bytes::readLE32(p)));
            return true;
        }
        // Outside FoxPro the integer is big-endian with its top bit flipped, so signed values sort
        // as unsigned bytes: 0 stores 80 00 00 00 and -1 stores 7F FF FF FF. An all-zero image is
        // taken as empty.
        if (allZero(p, 4)) return false;
        put(dst, static_cast<std::int32_t>(bytes::readBE32(p) ^ 0x80000000u));
        return true;
    case '@': {
        if (size < 8 || allZero(p, 8)) return false;
        const double stored = bytes::bitsToDouble(bytes::readBE64(p));
        // In the BDE time-stamp mode the stored double counts milliseconds and is rounded to a
        // whole number before conversion.
        const double dateTime = m_dateTimeHandling == dtBDETimeStamp
                                    ? msecStampToDateTime(std::nearbyint(stored))
                                    : stored;
        putDate(dst, dataType, nativeFormat, dateTime);
        return true;
    }
    case 'O': {
        if (size < 8 || allZero(p, 8)) return false;
        const std::uint64_t bits = bytes::readBE64(p);
        // Doubles are stored so that their bytes keep numeric order. A set top bit marks a
        // non-negative value stored as the bits of its negation; a clear one marks a negative
        // value stored with every bit inverted. 0.0 is stored as the bits of -0.0, so it is not
        // mistaken for the all-zero empty image.
        const double value = (bits >> 63) != 0 ? -bytes::bitsToDouble(bits) : bytes::bitsToDouble(~bits);
        put(dst, value);
        return true;
    }
    case 'T': {
        if (size < 8 || allZero(p, 8)) return false;
        const auto julian = static_cast<std::int32_t>(bytes::readLE32(p));
        const auto ms = static_cast<std::int32_t>(bytes::readLE32(p + 4));
        TimeStamp stamp;
        // The Julian day becomes a day number clamped so that later arithmetic with kDateDelta
        // cannot overflow int32. A millisecond count outside one day is taken as midnight.
        const std::int64_t day = static_cast<std::int64_t>(julian) - kJulianDayOfDayZero;
        stamp.date = static_cast<std::int32_t>(std::clamp<std::int64_t>(day, INT32_MIN + kDateDelta, INT32_MAX - kDateDelta));
        stamp.time = ms >= 0 && ms < kMSecsPerDay ? ms : 0;
        putDate(dst, dataType, nativeFormat, timeStampToDateTime(stamp));
        return true;
    }
    case 'Y': {
        if (size < 8) return false;
        const auto amount = static_cast<std::int64_t>(bytes::readLE64(p));
        // The stored integer is the amount times 10 000. ftCurrency callers get it divided (123456
        // gives 12.3456); any other type gets the raw scaled integer.
        if (dataType == ftCurrency) put(dst, static_cast<double>(amount) / 10000.0);
        else put(dst, amount);
        return true;
    }
    case 'B':
        if (!foxPro) break;  // below FoxPro: a memo block number as text
        if (size < 8) return false;
        put(dst, bytes::bitsToDouble(bytes::readLE64(p)));
        return true;
    case 'M':
    case 'G':
        if (size != 4) break;
        {
            // Block 0 means no memo, so the field reads as empty.
            const auto block = static_cast<std::int32_t>(bytes::readLE32(p));
            if (block == 0) return false;
            put(dst, block);
            return true;
        }
    default: break;
    }

    // Text path.
    int end = size;
    while (end > 0 && (p[end - 1] == ' ' || p[end - 1] == '\0')) --end;
    // Trailing blanks and NULs are always dropped, but leading blanks only for non-string types,
    // so character data keeps its indentation.
    int begin = 0;
    if (dataType != ftString)
        while (begin < end && p[begin] == ' ') ++begin;
    // A blank field is empty for every type. A string buffer still receives an empty C string, so
    // callers never read stale text.
    if (begin == end) {
        if (dataType == ftString && dst != nullptr) *static_cast<char*>(dst) = '\0';
        return false;
    }
    const char* text = p + begin;
    const int length = end - begin;
    switch (dataType) {
    case ftString:
        if (dst != nullptr) {
            // Copying stops at an embedded NUL, and dst must hold length + 1 bytes for the
            // terminator.
            const std::size_t n = strnlen(text, static_cast<std::size_t>(length));
            std::memcpy(dst, text, n);
            static_cast<char*>(dst)[n] = '\0';
        }
        return true;
    case ftSmallint: {
        std::int32_t value = 0;
        // Text outside the int16 range counts as unreadable: the call returns false and leaves dst
        // untouched.
        const bool ok = fieldTextToInt(text, length, 0, value) && value >= -32768 && value <= 32767;
        if (ok) put(dst, static_cast<std::int16_t>(value));
        return ok;
    }
    case ftInteger:
    case ftAutoInc: {
        std::int32_t value = 0;
        const bool ok = fieldTextToInt(text, length, 0, value);
        if (ok) put(dst, value);
        return ok;
    }
    case ftLargeint: {
        std::int64_t value = 0;
        const bool ok = fieldTextToInt64(text, length, 0, value);
        if (ok) put(dst, value);
        return ok;
    }
    case ftBoolean: {
        // dBase writes "Y" for yes as well as "T"; both read as true.
        const char c = text[0];
        // Only the first non-blank character decides; anything other than T, t, Y or y, such as F
        // or ?, reads as false.
        put(dst, static_cast<std::int16_t>(c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 1 : 0));
        return true;
    }
    case ftFloat:
    case ftCurrency: {
        double value = 0;
        const bool ok = fieldTextToFloat(text, length, 0, value);
        if (ok) put(dst, value);
        return ok;
    }
    case ftDate:
    case ftDateTime: {
        // Other programs store an empty date as eight zeros; that is no date, not day 0.
        if (std::all_of(text, text + length, [](char c) { return c == '0'; })) return false;
        const int available = size - begin;  // characters past the field are missing
        double dateTime = 0;
        // Characters 0-3, 4-5 and 6-7 are the year, month and day. A date that tryEncodeDate
        // rejects becomes 0 rather than an empty field, so the call still returns true.
        if (!tryEncodeDate(datePart(text, available, 0, 4), datePart(text, available, 4, 2),
                           datePart(text, available, 6, 2), dateTime))
            dateTime = 0;
        // The time is read from characters 8-13 as hours, minutes and seconds, and only when both
        // the field and the requested type are date-time. It is added away from zero, so a
        // negative date value has the time subtracted.
        if (def.fieldType() == ftDateTime && dataType == ftDateTime) {
            double time = 0;
            if (tryEncodeTime(datePart(text, available, 8, 2), datePart(text, available, 10, 2),
                              datePart(text, available, 12, 2), 0, time))
                dateTime += dateTime >= 0 ? time : -time;
        }
        putDate(dst, dataType, nativeFormat, dateTime);
        return true;
    }
    case ftBytes:
        // The whole raw field is copied, leading blanks included, so dst must hold size bytes.
        if (dst != nullptr) std::memcpy(dst, p, static_cast<std::size_t>(size));
        return true;
    default: return true;
    }
}

// A null src stores an empty value: the null flag is set where the field has one, and the field
// bytes take the type's empty form. Out-of-range columns and a null record are ignored without
// error.
void DbfFile::setFieldData(int column, FieldType dataType, const void* src, char* dst,
                           bool nativeFormat) const
{
    if (column < 0 || column >= m_fieldDefs.count() || dst == nullptr) return;
    const DbfFieldDef& def = m_fieldDefs[column];
    const int size = def.size();
    const bool foxPro = m_dbfVersion == xFoxPro;
    // Refused before anything of the image changes.
    if (src != nullptr && storesText(def.nativeFieldType(), size, foxPro)) checkIntegerFits(def, dataType, src);
    // The flag follows src alone, so any non-null value clears it whatever its content.
    if (m_nullField != nullptr && def.nullPosition() >= 0) setNullFlag(def, dst, src == nullptr);

    char* p = dst + def.offset();
    switch (def.nativeFieldType()) {
    case 'I':
    case '+':
        if (size < 4) return;
        if (foxPro) {
            // FoxPro integers are plain little-endian. Other versions use the biased big-endian
            // form the read path decodes, with zeros for null.
            bytes::writeLE32(p, src != nullptr ? static_cast<std::uint32_t>(take<std::int32_t>(src)) : 0);
        } else if (src == nullptr) {
            std::memset(p, 0, 4);
        } else {
            bytes::writeBE32(p, static_cast<std::uint32_t>(take<std::int32_t>(src)) + 0x80000000u);
        }
        return;
    case '@': {
        if (size < 8) return;
        if (src == nullptr) {
            std::memset(p, 0, 8);
            return;
        }
        const double dateTime = takeDate(src, dataType, nativeFormat);
        // The BDE mode stores milliseconds rather than the date-time double itself, matching the
        // read path.
        const double stored =
            m_dateTimeHandling == dtBDETimeStamp ? dateTimeToMSecStamp(dateTime) : dateTime;
        bytes::writeBE64(p, bytes::doubleToBits(stored));
        return;
    }
    case 'O': {
        if (size < 8) return;
        if (src == nullptr) {
            std::memset(p, 0, 8);
            return;
        }
        const double x = take<double>(src);
        // The inverse of the 'O' read: non-negative x stores as the bits of -x and negative x as
        // its bits inverted, so the big-endian bytes sort in numeric order.
        bytes::writeBE64(p, x >= 0 ? bytes::doubleToBits(-x) : ~bytes::doubleToBits(x));
        return;
    }
    case 'T': {
        if (size < 8) return;
        if (src == nullptr) {
            std::memset(p, 0, 8);
            return;
        }
        const TimeStamp stamp = dateTimeToTimeStamp(takeDate(src, dataType, nativeFormat));
        // The day number is shifted back to a Julian day, and both halves are little-endian 32-bit
        // words.
        bytes::writeLE32(p, static_cast<std::uint32_t>(stamp.date + kJulianDayOfDayZero));
        bytes::writeLE32(p + 4, static_cast<std::uint32_t>(stamp.time));
        return;
    }
    case 'Y':
        if (size < 8) return;
        if (src == nullptr) {
            std::memset(p, 0, 8);
        } else if (dataType == ftCurrency) {
            // The scaled value is truncated toward zero: 12.34567 becomes 123456.7 and stores
            // 123456. A non-finite or out-of-int64 result stores 0.
            const double scaled = std::trunc(take<double>(src) * 10000.0);
            const std::int64_t amount =
                std::isfinite(scaled) && std::fabs(scaled) < 9.2e18 ? static_cast<std::int64_t>(scaled) : 0;
            bytes::writeLE64(p, static_cast<std::uint64_t>(amount));
        } else if (dataType == ftBCD) {
            bytes::writeLE64(p, static_cast<std::uint64_t>(take<std::int64_t>(src)));
        }
        return;
    case 'B':
        if (!foxPro) break;
        if (size < 8) return;
        bytes::writeLE64(p, src != nullptr ? bytes::doubleToBits(take<double>(src)) : 0);
        return;
    case 'M':
    case 'G':
        if (size != 4) break;
        bytes::writeLE32(p, src != nullptr ? static_cast<std::uint32_t>(take<std::int32_t>(src)) : 0);
        return;
    default: break;
    }

    // Text path.
    if (src == nullptr) {
        // Empty text fields are filled with blanks, except dBase level 7 character fields, which
        // are NUL-filled.
        const char fill = m_dbfVersion == xBaseVII && dataType == ftString ? '\0' : ' ';
        std::memset(p, fill, static_cast<std::size_t>(size));
        return;
    }
    switch (dataType) {
    case ftString: {
        const std::size_t n = strnlen(static_cast<const char*>(src), static_cast<std::size_t>(size));
        std::memcpy(p, src, n);
        // Copies up to the first NUL or the field width, whichever comes first, and pads the rest
        // with blanks; longer input is cut to size bytes.
        std::memset(p + n, ' ', static_cast<std::size_t>(size) - n);
        return;
    }
    case ftSmallint: intToFieldText(p, size, true, ' ', take<std::int16_t>(src)); return;
    case ftInteger:
    // Block numbers stored as text are padded with '0' instead of blanks.
    case ftAutoInc: intToFieldText(p, size, true, def.isBlob() ? '0' : ' ', take<std::int32_t>(src)); return;
    case ftLargeint: intToFieldText(p, size, true, ' ', take<std::int64_t>(src)); return;
    case ftBoolean:
        // Stored as T or F; a zero-width field is left alone.
        if (size >= 1) p[0] = take<std::int16_t>(src) != 0 ? 'T' : 'F';
        return;
    case ftFloat:
    // The field's precision sets the number of decimals written.
    case ftCurrency: floatToFieldText(p, size, def.precision(), true, take<double>(src)); return;
    case ftDate:
    case ftDateTime: {
        const double dateTime = takeDate(src, dataType, nativeFormat);
        const CalendarDate date = decodeDate(dateTime);
        // Fourteen characters: YYYYMMDD then HHMMSS, each part zero-padded.
        char text[14];
        intToFieldText(text, 4, true, '0', date.year);
        intToFieldText(text + 4, 2, true, '0', date.month);
        intToFieldText(text + 6, 2, true, '0', date.day);
        int length = 8;
        // The time is written only for a date-time request into a field of 14 or more characters;
        // a shorter field gets the date alone.
        if (dataType == ftDateTime && size >= 14) {
            const ClockTime time = decodeTime(dateTime);
            intToFieldText(text + 8, 2, true, '0', time.hour);
            intToFieldText(text + 10, 2, true, '0', time.minute);
            intToFieldText(text + 12, 2, true, '0', time.second);
            length = 14;
        }
        // A field narrower than eight characters keeps only a prefix of the date text.
        std::memcpy(p, text, static_cast<std::size_t>(std::min(length, size)));
        return;
    }
    // src must hold size bytes.
    case ftBytes: std::memcpy(p, src, static_cast<std::size_t>(size)); return;
    default: return;
    }
}

}  // namespace dbf
