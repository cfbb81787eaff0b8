// The application's title: the name the program goes by and the caption of its error display.
#pragma once

#include <string_view>

namespace editor {

inline constexpr std::string_view kApplicationTitle = "تامين اجتماعي";

}  // namespace editor
