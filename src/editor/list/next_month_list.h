// Next month's list from this month's: the same workshop, list number and columns (the source's
// field list, types and widths, extra columns with their values), the header of the month after,
// and every worker who did not leave, with a full month's days and the amounts a new row derives
// from the daily wage; the header's count and totals are what the carried rows add up to. The
// source list is only read. The window and the command-line tool both make it through here.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/list/list_check.h"
#include "editor/list/list_month.h"

namespace editor {

// The source cannot give a next month's list; the message is the clerk's.
class NextMonthRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kSourceYearBlank = "سال سرليست خالي است";
inline constexpr std::string_view kColumnNotCopied = "ستون %1 اين ليست را نمي توان همان گونه كه هست نوشت";

// What was made.
struct NextMonthList {
    ListFiles files;
    StoredListMonth month;  // as the new header stores it
    int fullYear = 0;
    int carried = 0;  // workers in the new list
    int leftOut = 0;  // workers whose end date lay in the old month (or before it)
    // Carried workers who worked part of the old month: their allowance and benefits were for
    // those days and are carried as they were.
    int partMonth = 0;
};

// The month after the source list's and the folder it is offered in: beside the source's folder,
// named by that year and month ("1404-08"). Raises NextMonthRefused for a header without a row,
// a month or a year the header does not give.
struct NextMonthPlace {
    StoredListMonth month;
    int fullYear = 0;
    std::string folder;
};
NextMonthPlace nextMonthPlace(const ListFiles& source);

// Writes next month's list into folder, under the source's file names. Raises ListFolderRefused
// for a folder that already holds list files, NextMonthRefused as above or for an amount a column
// of the source cannot hold, and the engine's errors for a write that fails; nothing of the new
// list is left after a failure.
NextMonthList writeNextMonthList(const ListFiles& source, const std::string& folder);

// What the clerk is told once the new list is open: how many workers came over and how many were
// left out, that the part-month workers' allowances and benefits came over as they were, and in
// Farvardin that wages and seniority bases may need the new year's figures. One line each.
std::string nextMonthNote(const NextMonthList& list);

}  // namespace editor
