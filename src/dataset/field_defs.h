// Field definitions: what a dataset's storage says its columns are (name, value kind, size),
// as opposed to the field objects that present them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dataset/field_type.h"

namespace dataset {

class DataSet;

struct FieldDef {
    std::string name;
    FieldType dataType = ftUnknown;
    int size = 0;
    int precision = 0;
    bool required = false;
    bool readOnly = false;
    // Internal columns (a table's lock field) get no field object of their own.
    bool hidden = false;
};

class FieldDefs {
public:
    explicit FieldDefs(DataSet& owner) : m_owner(owner) {}

    void clear() { m_items.clear(); }
    FieldDef& add(FieldDef definition);
    int count() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    const FieldDef& operator[](int index) const { return m_items.at(index); }
    FieldDef& operator[](int index) { return m_items.at(index); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Position of the definition with this name (compared without regard to case), or -1.
    int indexOf(std::string_view name) const;
    const FieldDef* find(std::string_view name) const;

    // Stale definitions are read again from the dataset's storage by update().
    bool updated() const { return m_updated; }
    void setUpdated(bool value) { m_updated = value; }
    void update();

private:
    DataSet& m_owner;
    std::vector<FieldDef> m_items;
    bool m_updated = false;
};

// Case-insensitive comparison of ASCII names, as field and definition names compare.
bool sameName(std::string_view a, std::string_view b);

}  // namespace dataset
