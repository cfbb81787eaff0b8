// The link of a detail table to its master's data source: it keeps the master expression
// (MasterFields) parsed against the master table's fields and tells the detail table when the
// master's current row changes, so that the detail shows only the rows whose index key equals
// the expression's value on that row.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dataset/data_source.h"
#include "dbf/index/expression.h"

namespace dataset {

class DbfTable;

class DbfMasterLink : public DataLink {
public:
    explicit DbfMasterLink(DbfTable& detail) : m_detail(detail) {}

    const std::string& fieldNames() const { return m_fieldNames; }
    // Stores the expression text and evaluates the link again.
    void setFieldNames(std::string_view text);
    // The master table (nullptr when the source feeds no table object).
    DbfTable* masterTable() const;
    const std::optional<dbf::index::Expression>& parser() const { return m_parser; }
    bool validExpression() const { return m_validExpression; }
    // The master's code page differs from the detail's: text values are translated.
    bool keyTranslation() const { return m_keyTranslation; }

    // Parses the expression when the link is active (clears it otherwise) and tells the
    // detail: OnMasterChange for an active link, OnMasterDisable for an inactive one.
    void reevaluate();
    void dataEvent(DataEvent event, Field* field, int info) override;

    std::function<void()> onMasterChange;
    std::function<void()> onMasterDisable;

private:
    DbfTable& m_detail;
    std::string m_fieldNames;
    std::optional<dbf::index::Expression> m_parser;
    bool m_validExpression = false;
    bool m_keyTranslation = false;
    bool m_wasActive = false;
};

}  // namespace dataset
