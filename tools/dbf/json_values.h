// Field values as JSON, the one typing that dump writes and append reads: character text as a
// string, whole numbers as integers, other numbers in their shortest exact form, a currency
// field as its amount, logicals as true/false, dates as "YYYY-MM-DD", date-times as
// "YYYY-MM-DDTHH:MM:SS" (".mmm" when there are milliseconds), raw bytes as lowercase hex, and
// null for an empty field.
#pragma once

#include "json_line.h"
#include "text_codec.h"

#include "dbf/dbf_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace dbftool {

// Appends the JSON string literal (quotes and escapes) of UTF-8 text to out; bytes that are not
// UTF-8 become U+FFFD.
void appendJsonString(std::string& out, std::string_view utf8);
std::string jsonString(std::string_view utf8);

// Appends the JSON text of the value of field `column` of the record image to out, reading the
// field's bytes once; text is room for converting the field's text, kept from call to call.
void appendFieldValueJson(std::string& out, dbf::DbfFile& file, int column, const char* record,
                          const TextCodec& codec, std::string& text);

// Stores value into field `column` of the record image. The bytes of a memo field are not
// stored but handed back in memo, to be written to the memo file when the record is appended.
// Raises ToolError for a value of the wrong kind or one the field cannot hold as given (text
// too long, a number too wide, a character missing from the code page).
void storeFieldValue(const dbf::DbfFile& file, int column, const JsonScalar& value,
                     const TextCodec& codec, char* record, std::optional<std::string>& memo);

}  // namespace dbftool
