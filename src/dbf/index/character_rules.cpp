// ASCII character rules and the text comparisons built on them.
#include "dbf/index/character_rules.h"

#include <algorithm>
#include <vector>

namespace dbf::index {

std::shared_ptr<const CharacterRules> CharacterRules::ascii()
{
    // Built once, on the first call, as a function-local static; every later call returns the same
    // shared object, and C++ makes that first initialization run only once even with concurrent
    // callers.
    static const std::shared_ptr<const CharacterRules> rules = [] {
        auto r = std::make_shared<CharacterRules>();
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<unsigned char>(c);
            // Only the bytes 'a' to 'z' change case; every other byte, including those above 127,
            // maps to itself in both tables.
            r->upper[c] = (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - 'a' + 'A') : b;
            r->lower[c] = (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b - 'A' + 'a') : b;
            // Weight equals the byte value, so ordering under these rules is plain unsigned byte
            // order.
            r->sortWeight[c] = b;
        }
        return r;
    }();
    return rules;
}

unsigned char TextComparison::key(char c) const
{
    auto b = static_cast<unsigned char>(c);
    // Case is folded before the weight lookup, so with caseInsensitive 'a' and 'A' get the same
    // weight.
    if (caseInsensitive) b = rules->upper[b];
    return rules->sortWeight[b];
}

int TextComparison::compare(std::string_view left, std::string_view right) const
{
    // With partial on and left "Smith", right "Sm", left becomes "Sm" and the result is 0; a right
    // side longer than the left is never cut.
    if (partial && right.size() < left.size()) left = left.substr(0, right.size());
    const std::size_t length = std::max(left.size(), right.size());
    // Positions past a side's end take the blank's weight: "AB" and "AB  " compare equal, while
    // under ASCII rules "AB" sorts before "AB!" because '!' outweighs ' '.
    const unsigned char blank = key(' ');
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char a = i < left.size() ? key(left[i]) : blank;
        const unsigned char b = i < right.size() ? key(right[i]) : blank;
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

bool TextComparison::identical(std::string_view left, std::string_view right) const
{
    // No blank padding here, unlike compare: "AB" and "AB " are not identical.
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (key(left[i]) != key(right[i])) return false;
    return true;
}

bool TextComparison::contains(std::string_view needle, std::string_view haystack) const
{
    return find(needle, haystack) != std::string_view::npos;
}

std::size_t TextComparison::find(std::string_view needle, std::string_view haystack) const
{
    if (needle.empty() || needle.size() > haystack.size()) return std::string_view::npos;
    // Knuth-Morris-Pratt: border[i] is the length of the longest proper border of needle[0..i].
    std::vector<std::size_t> border(needle.size(), 0);
    // Failure table: k is the length of the border being extended; on a mismatch it falls back
    // through shorter borders instead of restarting.
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && key(needle[i]) != key(needle[k])) k = border[k - 1];
        if (key(needle[i]) == key(needle[k])) ++k;
        border[i] = k;
    }
    // k counts how many leading bytes of needle match the haystack bytes ending at i; a mismatch
    // drops back via border, so no haystack byte is read twice.
    for (std::size_t i = 0, k = 0; i < haystack.size(); ++i) {
        while (k > 0 && key(haystack[i]) != key(needle[k])) k = border[k - 1];
        if (key(haystack[i]) == key(needle[k])) ++k;
        // For needle "ab" in "xab", k reaches 2 at i = 2, giving offset 1.
        if (k == needle.size()) return i + 1 - k;
    }
    return std::string_view::npos;
}

}  // namespace dbf::index
