// How the expression language treats the bytes of text: upper and lower case for UPPER, LOWER and
// case-insensitive comparison, and the sort weight of each byte for ordering. The default knows
// ASCII letters only and orders by byte value; a table opened with a language driver may supply
// rules for its code page.
#pragma once

#include <array>
#include <memory>
#include <string_view>

namespace dbf::index {

struct CharacterRules {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> sortWeight{};

    // ASCII case, byte order.
    static std::shared_ptr<const CharacterRules> ascii();
};

// The comparisons of the language, over bytes in the given rules; with caseInsensitive both
// sides are compared in upper case.
struct TextComparison {
    const CharacterRules* rules = nullptr;
    bool caseInsensitive = false;
    // The right operand may stand for any text it begins: "Smith" = "Sm" holds.
    bool partial = true;

    // <0, 0 or >0. The shorter side counts as padded with blanks, so trailing blanks never
    // matter; with partial a right side shorter than the left is compared with the left's
    // beginning only.
    int compare(std::string_view left, std::string_view right) const;
    // Same length and the same bytes (case aside when caseInsensitive): the == operator.
    bool identical(std::string_view left, std::string_view right) const;
    // Whether needle occurs in haystack: the $ operator. An empty needle occurs nowhere.
    bool contains(std::string_view needle, std::string_view haystack) const;
    // Offset of needle's first occurrence in haystack, or npos (also for an empty needle).
    // Linear in the lengths, however the texts repeat themselves.
    std::size_t find(std::string_view needle, std::string_view haystack) const;

private:
    unsigned char key(char c) const;
};

}  // namespace dbf::index
