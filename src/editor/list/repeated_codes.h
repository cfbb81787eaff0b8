// The codes a pass over a list has seen (national codes, insurance numbers), each with the first
// row that carried it, so that a row repeating one is found at once. This is the only thing the
// check keeps that grows with the list: codes of digits, as lists hold them, take one slot of
// sixteen bytes in a table kept at most half full; any other code is kept as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace editor {

class RepeatedCodes {
public:
    // The first row that carried the code, when one did; otherwise the code is noted as this
    // row's and nothing is answered.
    std::optional<int> firstRowOf(std::string_view code, int row);
    // Asks for the code's place in the table to be brought near, for a look-up that follows
    // after other work: the table is larger than the processor's caches.
    void prefetch(std::string_view code) const;
    // Room for this many codes of digits, made at once.
    void reserve(std::size_t codes);

private:
    void grow(std::size_t slots);

    // A key is the code's digits as a number, shifted left by five bits to make room for its
    // length (so "012" and "12" stay apart), plus one, so that 0 marks an empty slot. Key and row
    // lie side by side: a look-up touches one place in memory.
    struct Slot {
        std::uint64_t key;
        std::int32_t row;
    };
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    std::unordered_map<std::string, int> m_otherCodes;
};

}  // namespace editor
