// The index definitions of a table object: the indexes (tags of the production index, .ndx
// files) it opens with the table, each with the key expression and options that create it
// when it is missing, and those the open table's files describe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dataset {

// Options of an index.
enum IndexOption : std::uint8_t { ixUnique = 1, ixDescending = 2 };
using IndexOptions = std::uint8_t;

class DbfIndexDef {
public:
    DbfIndexDef(std::string indexFile, std::string sortField, IndexOptions options, std::string forExpression)
        : m_indexFile(std::move(indexFile)), m_sortField(std::move(sortField)), m_options(options),
          m_forExpression(std::move(forExpression)) {}

    // A tag name, or the name of an .ndx file (completed against the table's folder).
    const std::string& indexFile() const { return m_indexFile; }
    // The key expression.
    const std::string& sortField() const { return m_sortField; }
    void setSortField(std::string value) { m_sortField = std::move(value); }
    IndexOptions options() const { return m_options; }
    void setOptions(IndexOptions value) { m_options = value; }
    // Tags only: the records for which it is false have no key.
    const std::string& forExpression() const { return m_forExpression; }
    void setForExpression(std::string value) { m_forExpression = std::move(value); }
    // Read from an open file rather than declared; a temporary tag definition goes when the
    // table closes (the tag is described again at the next open).
    bool temporary() const { return m_temporary; }
    void setTemporary(bool value) { m_temporary = value; }

private:
    std::string m_indexFile;
    std::string m_sortField;
    IndexOptions m_options;
    std::string m_forExpression;
    bool m_temporary = false;
};

// Definitions in the order they were added; names compare without regard to case.
class DbfIndexDefs {
public:
    // Raises DatabaseError "Duplicate index name '%s'" when the name is taken.
    DbfIndexDef& add(std::string indexFile, std::string sortField = {}, IndexOptions options = 0,
                     std::string forExpression = {});
    int indexOf(std::string_view name) const;
    DbfIndexDef* find(std::string_view name);
    const DbfIndexDef* find(std::string_view name) const;
    // False when there is no definition of that name.
    bool remove(std::string_view name);
    void clear() { m_items.clear(); }
    int count() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    DbfIndexDef& operator[](int index) { return *m_items.at(static_cast<std::size_t>(index)); }
    const DbfIndexDef& operator[](int index) const { return *m_items.at(static_cast<std::size_t>(index)); }

    // Iteration over the definitions themselves.
    template <typename Item, typename Base>
    class Iterator {
    public:
        explicit Iterator(Base position) : m_position(position) {}
        Item& operator*() const { return **m_position; }
        Item* operator->() const { return m_position->get(); }
        Iterator& operator++() {
            ++m_position;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_position == other.m_position; }

    private:
        Base m_position;
    };
    using Items = std::vector<std::unique_ptr<DbfIndexDef>>;
    using iterator = Iterator<DbfIndexDef, Items::iterator>;
    using const_iterator = Iterator<const DbfIndexDef, Items::const_iterator>;
    iterator begin() { return iterator(m_items.begin()); }
    iterator end() { return iterator(m_items.end()); }
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

private:
    Items m_items;
};

}  // namespace dataset
