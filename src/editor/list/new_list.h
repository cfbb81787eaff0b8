// A list started from nothing: the workshop's details as the clerk gives them, checked against
// the columns they go into, and written as the pair the insurer's template is (DSKKAR00.DBF with
// its one header row, DSKWOR00.DBF without workers) into a folder that holds no list yet. The
// header row a list starts with is the same whether the editor writes it here or the clerk fills
// the template's empty header in the window.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/list/list_check.h"
#include "editor/list/list_writer.h"

namespace editor {

// What the clerk gives; texts as typed (UTF-8, Persian or Arabic-Indic digits allowed).
struct WorkshopDetails {
    std::string workshopId;
    int year = 0;  // the full Persian year (1404), or as a two-digit list stores it (4)
    int month = 0;
    std::string name;
    std::string employer;
    std::string address;
    std::string listNumber;  // blank: the first list of the month, 01
};

// Details the list cannot take; the message is the clerk's.
class WorkshopDetailsRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kWorkshopIdMissing = "شماره كارگاه داده نشده است";
inline constexpr std::string_view kYearInvalid = "سال %1 سال درستي براي ليست نيست؛ سال را چهار رقمي بدهيد، مانند 1404";
// A text longer than its column: "«نام كارگاه» جا نمي شود؛ اين ستون 30 نويسه دارد".
std::string textDoesNotFit(std::string_view label, int width);

// A list month as given: raises WorkshopDetailsRefused ("ماه ليست 13 است؛ ...") outside 1 to 12.
void requireListMonth(std::int64_t month);

// The values of a header row the editor starts, before the clerk's own: the month's first list
// (01); no workers, so a count and totals of 0; the premium rate of 30 under which the
// unemployment share is kept; no percentage, no 4 % premium and no contract row.
const FieldValues& startingHeaderValues();

// The header row of the details as the template's columns store it (the year in two digits,
// Persian texts in Iran System). Raises WorkshopDetailsRefused for a missing workshop number, a
// month outside 1 to 12, a year that is no list year, or a text its column cannot hold.
FieldValues newListHeader(const WorkshopDetails& details);

// Writes the new pair into folder (made when missing). Raises ListFolderRefused for a folder that
// already holds list files, WorkshopDetailsRefused as above, and the engine's errors for a write
// that fails, after which nothing of the new list is left.
ListFiles createNewList(const std::string& folder, const WorkshopDetails& details);

}  // namespace editor
