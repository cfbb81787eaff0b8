// The model behind VerticalDataGrid: the dataset's current row as label/value rows, one model
// row per FieldColumn, column 0 the label and column 1 the value. It is the grid's data link:
// values come from the dataset's active buffer, so pending edits show.
#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <vector>

#include "dataset/data_set_types.h"
#include "dataset/data_source.h"
#include "grids/field_column.h"
#include "grids/grid_types.h"

namespace dataset {
class DataSet;
class Field;
}  // namespace dataset

namespace grids {

class FieldRowsModel : public QAbstractTableModel, private dataset::DataLink {
    Q_OBJECT

public:
    static constexpr int kLabelColumn = 0;
    static constexpr int kValueColumn = 1;

    explicit FieldRowsModel(QObject* parent = nullptr);
    ~FieldRowsModel() override;

    dataset::DataSource* dataSource() const { return DataLink::dataSource(); }
    void setDataSource(dataset::DataSource* source);
    dataset::DataSet* dataSet() const { return DataLink::dataSet(); }
    bool isActive() const { return m_active; }
    void reload();

    // Rows; without declared rows every field of the open dataset gets one.
    void setRows(std::vector<FieldColumn> rows);
    const std::vector<FieldColumn>& rows() const { return m_rows; }
    const FieldColumn& fieldRow(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    FieldColumn& fieldRow(int row) { return m_rows.at(static_cast<std::size_t>(row)); }
    // Changes a setting of a shown row, and of its declared row too, so that the setting
    // survives the rows being built again when the dataset opens or closes.
    void changeRow(int row, const std::function<void(FieldColumn&)>& change);
    int rowOf(const QString& fieldName) const;
    int rowOf(const dataset::Field* field) const;
    dataset::Field* fieldAt(int row) const;
    QString labelOf(int row) const;

    void setAllowedOperations(AllowedOperations allowed) { m_allowed = allowed; }
    AllowedOperations allowedOperations() const { return m_allowed; }
    void setEditingEnabled(bool enabled) { m_editingEnabled = enabled; }
    bool valueEditable(int row) const;
    bool currentRowIsUntouchedNew() const;

    // Dataset operations; these raise the dataset's errors.
    void beginEdit();
    void cancelRow();
    void insertRow();
    void deleteCurrentRow();
    void assignText(int row, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    std::function<void()> onUpdatePendingEdits;
    std::function<void(int row)> onFocusRow;
    std::function<void()> onEditingEnded;
    std::function<void()> onRowsReset;
    // Values changed (the grid fits its row heights again).
    std::function<void()> onValuesChanged;
    ErrorHandler errorHandler;

private:
    void dataEvent(dataset::DataEvent event, dataset::Field* field, int info) override;
    void rebuild();
    void valuesChanged(int row = -1);

    std::vector<FieldColumn> m_declared;
    std::vector<FieldColumn> m_rows;
    std::vector<dataset::Field*> m_fields;
    bool m_active = false;
    dataset::DataSetState m_state = dataset::dsInactive;
    AllowedOperations m_allowed = alopUpdate;
    bool m_editingEnabled = true;
};

}  // namespace grids
