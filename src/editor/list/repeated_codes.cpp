// The table of codes seen.
#include "editor/list/repeated_codes.h"

namespace editor {

namespace {

// Must be a power of two: the table's size only ever doubles from here, so size minus one works as
// a mask.
constexpr std::size_t kFirstCapacity = 1024;
// 17 digits always fit in 57 bits, beside five bits of length.
constexpr std::size_t kMostDigits = 17;

// Empty, over-long or non-digit codes get no key and go to the text map; for example "012" gives
// (12<<5|3)+1 = 388, while "12" gives 387.
std::optional<std::uint64_t> digitKey(std::string_view code) {
    if (code.empty() || code.size() > kMostDigits) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : code) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return ((value << 5) | code.size()) + 1;
}

std::size_t slotOf(std::uint64_t key, std::size_t mask) {
    // A multiplicative hash spreads codes that differ only in their last digits.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

}  // namespace

// Growing before the probe keeps the table at most half full, so the probe always reaches an empty
// slot and ends; with 1024 slots, the call made when 512 are used doubles to 2048.
std::optional<int> RepeatedCodes::firstRowOf(std::string_view code, int row) {
    const std::optional<std::uint64_t> key = digitKey(code);
    if (!key) {
        const auto [found, isNew] = m_otherCodes.try_emplace(std::string(code), row);
        if (isNew) return std::nullopt;
        return found->second;
    }
    if ((m_used + 1) * 2 > m_slots.size()) grow(m_slots.empty() ? kFirstCapacity : m_slots.size() * 2);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = slotOf(*key, mask);; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.key == *key) return slot.row;
        if (slot.key == 0) {
            slot = {*key, row};
            ++m_used;
            return std::nullopt;
        }
    }
}

void RepeatedCodes::prefetch(std::string_view code) const {
    const std::optional<std::uint64_t> key = digitKey(code);
    if (key && !m_slots.empty()) __builtin_prefetch(&m_slots[slotOf(*key, m_slots.size() - 1)]);
}

// The size is the smallest power of two from 1024 up that is at least twice the count (1000 codes
// give 2048); the table never shrinks.
void RepeatedCodes::reserve(std::size_t codes) {
    std::size_t slots = kFirstCapacity;
    while (slots < codes * 2) slots *= 2;
    if (slots > m_slots.size()) grow(slots);
}

// A slot's place depends on the mask, so every key is probed again in the larger table; m_used
// stays the same.
void RepeatedCodes::grow(std::size_t size) {
    std::vector<Slot> slots(size, Slot{0, 0});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.key == 0) continue;
        std::size_t i = slotOf(slot.key, mask);
        while (slots[i].key != 0) i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_slots = std::move(slots);
}

}  // namespace editor
