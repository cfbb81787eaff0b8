// The index definition collection of the table object.
#include "dataset/dbf_index_defs.h"

#include <algorithm>

#include "dataset/database_error.h"
#include "dataset/field_defs.h"

namespace dataset {

// The name check runs before anything is stored, so a failed add leaves the collection unchanged;
// the returned reference survives later adds because items are held by unique_ptr and growing the
// vector moves only the pointers.
DbfIndexDef& DbfIndexDefs::add(std::string indexFile, std::string sortField, IndexOptions options,
                               std::string forExpression) {
    if (indexOf(indexFile) >= 0) throw DatabaseError(formatMessage(messages::kDuplicateIndexName, {indexFile}));
    m_items.push_back(
        std::make_unique<DbfIndexDef>(std::move(indexFile), std::move(sortField), options, std::move(forExpression)));
    return *m_items.back();
}

// A linear scan with sameName in which the first match wins; -1 means no match, which find turns
// into nullptr and remove into false.
int DbfIndexDefs::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (sameName(m_items[i]->indexFile(), name)) return static_cast<int>(i);
    return -1;
}

DbfIndexDef* DbfIndexDefs::find(std::string_view name) {
    const int index = indexOf(name);
    return index < 0 ? nullptr : m_items[static_cast<std::size_t>(index)].get();
}

const DbfIndexDef* DbfIndexDefs::find(std::string_view name) const {
    const int index = indexOf(name);
    return index < 0 ? nullptr : m_items[static_cast<std::size_t>(index)].get();
}

bool DbfIndexDefs::remove(std::string_view name) {
    const int index = indexOf(name);
    if (index < 0) return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

}  // namespace dataset
