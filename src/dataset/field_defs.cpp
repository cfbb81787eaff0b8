// Field definitions and the case-insensitive name comparison that binding uses.
#include "dataset/field_defs.h"

#include "dataset/data_set.h"

namespace dataset {

// Holds a dataset's column definitions in insertion order, finds them by name using an ASCII
// case-insensitive comparison, and asks the owning dataset to reload them from its file when they
// are marked not updated.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z fold, so "Name" matches "NAME", but bytes outside ASCII must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

FieldDef& FieldDefs::add(FieldDef definition) {
    m_items.push_back(std::move(definition));
    // The returned reference points into the vector, and a later add may invalidate it.
    return m_items.back();
}

int FieldDefs::indexOf(std::string_view name) const {
    // When names repeat, the first matching definition wins.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (sameName(m_items[i].name, name)) return static_cast<int>(i);
    return -1;
}

const FieldDef* FieldDefs::find(std::string_view name) const {
    const int index = indexOf(name);
    return index < 0 ? nullptr : &m_items[index];
}

void FieldDefs::update() {
    // Definitions are reloaded only while they are marked not updated.
    if (m_updated) return;
    m_owner.loadFieldDefsFromFile();
}

}  // namespace dataset
