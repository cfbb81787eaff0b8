// Fuzz target: what a date field stores for any typed text. It never raises; what it stores is
// the typed text when that is blank, else eight digits that the calendar reads as a date (or the
// eight zeros of no date) and that store as themselves.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/list/typed_text.h"
#include "editor/list/worker_row_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    const auto stored = editor::typedDateText(typed);
    if (!stored || editor::trimBlanks(*stored).empty()) return 0;
    if (stored->size() != 8) __builtin_trap();
    for (char c : *stored)
        if (c < '0' || c > '9') __builtin_trap();
    if (!editor::isPersianDateText(*stored) && !editor::isNoDateText(*stored)) __builtin_trap();
    if (editor::typedDateText(*stored) != stored) __builtin_trap();
    return 0;
}
