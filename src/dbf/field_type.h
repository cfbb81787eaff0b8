// Enumerations shared by the engine and the dataset layer: the kinds in which field values travel
// (their ordinals are part of a message), the table levels, and how "@" time stamps are stored.
#pragma once

namespace dbf {

// Field value kinds. Value buffers by kind (see DbfFile::getFieldData):
//   ftString            8-bit text, NUL-terminated (field size + 1 bytes)
//   ftSmallint, ftBoolean   std::int16_t
//   ftInteger, ftAutoInc    std::int32_t
//   ftLargeint          std::int64_t
//   ftFloat, ftCurrency double
//   ftBCD               std::int64_t holding the amount x 10 000 ("Y" fields)
//   ftDate, ftDateTime  double date-time (days since 30 December 1899, fraction = time of day);
//                       with the native format, ftDate is a std::int32_t day number
//                       (1 January of year 1 = day 1)
//   ftBytes             the field's raw bytes (field size bytes)
enum FieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
};

// Table level; reported as 3, 4, 5, 25 (FoxPro) or 7 by tableLevel().
enum XBaseVersion { xUnknown, xClipper, xBaseIII, xBaseIV, xBaseV, xFoxPro, xBaseVII };

int tableLevel(XBaseVersion version);
// The level for a reported number (3, 4, 5, 7, 25); xUnknown for any other.
XBaseVersion versionForTableLevel(int level);

// How "@" fields store their value: a millisecond time stamp, or the date-time itself.
enum DateTimeHandling { dtDateTime, dtBDETimeStamp };

}  // namespace dbf
