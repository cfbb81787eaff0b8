// What a header row must hold before workers can be booked to it: the workshop number, the year
// and the month, which every worker row copies. A list started from the insurer's empty template
// has no header row at all; the row the clerk starts in the header panel is written once it holds
// the three, and until then no worker is added.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dataset {
class DataSet;
}

namespace editor {

inline constexpr std::string_view kHeaderKeyFields[] = {"DSK_ID", "DSK_YY", "DSK_MM"};

// The header still lacks something workers need; the message is the clerk's.
class HeaderIncomplete : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key fields the header's current row has no value in (blanks are none), in the order above;
// all of them when the header has no row or is not open.
std::vector<std::string_view> headerNeeds(const dataset::DataSet* header);

// The fields by their labels, as one says them: "«شماره كارگاه»، «سال» و «ماه»".
std::string namedFields(const std::vector<std::string_view>& fields);

// "نخست «شماره كارگاه»، «سال» و «ماه» را در سرليست وارد كنيد".
std::string headerNeedsMessage(const std::vector<std::string_view>& fields);

}  // namespace editor
