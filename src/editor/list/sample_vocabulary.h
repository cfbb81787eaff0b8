// Words the sample-list generator draws from: Persian first names by sex, family names, places,
// occupations with their job codes, workshops and streets, spelled with Arabic yeh and kaf as
// the stored lists spell them.
#pragma once

#include <span>
#include <string_view>

namespace editor::sample {

struct Occupation {
    std::string_view title;
    std::string_view jobCode;
};

std::span<const std::string_view> maleFirstNames();
std::span<const std::string_view> femaleFirstNames();
std::span<const std::string_view> familyNames();
std::span<const std::string_view> places();
std::span<const Occupation> occupations();
std::span<const std::string_view> workshopKinds();
std::span<const std::string_view> workshopNames();
std::span<const std::string_view> streets();
std::span<const std::string_view> monthNames();  // the twelve Persian months, Farvardin first

}  // namespace editor::sample
