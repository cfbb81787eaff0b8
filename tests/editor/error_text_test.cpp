// The error display's text: a full stop goes on when the last character is above "." in code.
#include "editor/error_display.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

TEST(ErrorDisplayText, FullStopWhenTheLastCharacterIsAboveTheFullStop) {
    struct Case { const char* message; const char* shown; };
    const Case cases[] = {
        {"شماره ملي اشتباه است", "شماره ملي اشتباه است."},  // Persian letters are far above "."
        {"تاريخ اشتباه است.", "تاريخ اشتباه است."},
        {"آيا مطمئن هستيد؟", "آيا مطمئن هستيد؟."},          // Arabic question mark, U+061F
        {"Record locked.", "Record locked."},
        {"Disk full", "Disk full."},
        {"Value 12", "Value 12."},                          // "2" is 0x32
        {"path/", "path/."},                                // "/" is 0x2F, just above
        {"Done -", "Done -"},                               // "-" is 0x2D, just below
        {"Error!", "Error!"},
        {"Really?", "Really?."},
        {"trailing blank ", "trailing blank "},
        {"", ""},
        {"\xD8", "\xD8."},                                  // a broken sequence still counts as text
    };
    for (const Case& c : cases) EXPECT_EQ(errorDisplayText(c.message), c.shown) << c.message;
}

}  // namespace
}  // namespace editor
