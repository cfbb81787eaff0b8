// The model behind DataGrid: one model row per row the dataset browses (plus a pending new row
// where one is being inserted), one model column per FieldColumn. It is the grid's data link:
// it follows the dataset's notifications, keeps the row map up to date by small steps, shows
// the current row from the dataset's active buffer (so pending edits show) and every other
// row as read through the table object, without moving the dataset.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "dataset/data_set_types.h"
#include "dataset/data_source.h"
#include "grids/field_column.h"
#include "grids/grid_types.h"
#include "grids/row_map.h"
#include "grids/row_reader.h"

namespace dataset {
class DataSet;
class Field;
}  // namespace dataset

namespace grids {

class RecordTableModel : public QAbstractTableModel, private dataset::DataLink {
    Q_OBJECT

public:
    using RowReaderFactory = std::function<std::unique_ptr<RowReader>(dataset::DataSet&)>;

    explicit RecordTableModel(QObject* parent = nullptr);
    ~RecordTableModel() override;

    // --- binding
    dataset::DataSource* dataSource() const { return DataLink::dataSource(); }
    void setDataSource(dataset::DataSource* source);
    dataset::DataSet* dataSet() const { return DataLink::dataSet(); }
    bool isActive() const { return m_active; }
    void setRowReaderFactory(RowReaderFactory factory) { m_readerFactory = std::move(factory); }
    // Reads the rows and columns again from the bound dataset.
    void reload();
    // A long list comes up with the first rows of its row map alone, so that its first screen
    // need not wait for a scan of the whole table; the grid has the rest read right after that
    // screen is drawn. Whatever needs rows beyond the first ones (a key, a move, a search, an
    // edit, the dataset's notifications) reads the rest first, so none of it meets a partial map.
    void finishRowMap();
    bool rowMapFinished() const { return m_rowMapRest == 0; }

    // --- columns; without declared columns every field of the open dataset gets one
    void setColumns(std::vector<FieldColumn> columns);
    bool hasDeclaredColumns() const { return !m_declared.empty(); }
    const std::vector<FieldColumn>& columns() const { return m_columns; }
    const FieldColumn& column(int index) const { return m_columns.at(static_cast<std::size_t>(index)); }
    FieldColumn& column(int index) { return m_columns.at(static_cast<std::size_t>(index)); }
    // Changes a setting of a shown column, and of its declared column too, so that the setting
    // survives the columns being built again when the dataset opens or closes.
    void changeColumn(int index, const std::function<void(FieldColumn&)>& change);
    int columnOf(const QString& fieldName) const;
    int columnOf(const dataset::Field* field) const;
    dataset::Field* fieldAt(int column) const;

    // --- what the user may do
    void setAllowedOperations(AllowedOperations allowed) { m_allowed = allowed; }
    AllowedOperations allowedOperations() const { return m_allowed; }
    void setEditingEnabled(bool enabled) { m_editingEnabled = enabled; }
    bool cellEditable(int row, int column) const;

    // --- rows
    int currentRow() const { return m_currentRow; }
    int recNoAt(int row) const { return m_rows.recNoAt(row); }
    // The row of a record, or -1; a record the first rows of a partial map lack finishes the map.
    int rowOfRecNo(int recNo);
    bool isPendingRow(int row) const { return m_rows.hasPending() && row == m_rows.pendingRow(); }
    // Whether the dataset's current row is a new row nobody has changed yet.
    bool currentRowIsUntouchedNew() const;
    QString cellText(int row, int column) const;
    // Display texts of every column of a row, read afresh (for searches and the clipboard);
    // false when the row cannot be read.
    bool readRowTexts(int row, QStringList& texts) const;
    // A pass over many rows (a paint, a search): the rows it reads are read in blocks that
    // serve it alone (see RowReader::beginPass).
    void beginReadPass() const;
    void endReadPass() const;

    // --- dataset operations the grid starts; these raise the dataset's errors
    // Makes a row the dataset's current one (leaving an edited row posts or cancels it).
    void moveToRow(int row);
    // Puts the current row into edit state unless it is already being edited or inserted.
    void beginEdit();
    void insertRow(bool append);
    void cancelRow();
    void deleteCurrentRow();
    // Assigns typed text to a field of the current row, starting the edit first.
    void assignText(int column, const QString& text);

    // --- Qt model
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Assigns the text like assignText; a failure goes to errorHandler and answers false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // --- what the grid hears from the dataset
    // The dataset's current row moved to this model row (-1: none) by itself.
    std::function<void(int row)> onCurrentRowChanged;
    // The dataset wants pending control edits written into the fields (before a post). May raise.
    std::function<void()> onUpdatePendingEdits;
    // The dataset asks for a field's control to get the focus (a required field without value).
    std::function<void(int column)> onFocusColumn;
    // The row being edited or inserted went back to browsing (posted or cancelled).
    std::function<void()> onEditingEnded;
    // The columns were rebuilt (open, close, reload).
    std::function<void()> onColumnsReset;
    // The first and last model rows the views show now. A change of every row's content (a
    // post, a refresh) then repaints those rows and their row numbers alone, at the same cost
    // in a list of any length; rows scrolled into view later are read afresh anyway. Without
    // it every row is repainted.
    std::function<std::pair<int, int>()> shownRows;
    ErrorHandler errorHandler;

private:
    void dataEvent(dataset::DataEvent event, dataset::Field* field, int info) override;
    void activate();
    void deactivate();
    void rebuildColumns();
    void resolveFields();
    void reconcile(bool contentChanged);
    void placePendingRow(dataset::DataSet& ds);
    void dropDeletedPreviousRow(dataset::DataSet& ds);
    void followRecordCount(dataset::DataSet& ds);
    void locateCurrentRow(dataset::DataSet& ds);
    void reloadRows();
    // The first rows of the map, or all of it where the dataset's current row needs them all.
    void readFirstRows(dataset::DataSet& ds);
    std::vector<int> readRestOfRowMap();
    void repaintRow(int row);
    // Repaints the cells and row numbers of the rows shown (of every row without shownRows).
    void repaintShownRows();
    const QStringList& cachedRow(int recNo) const;
    QVariant rowMarker() const;

    std::vector<FieldColumn> m_declared;
    std::vector<FieldColumn> m_columns;
    std::vector<dataset::Field*> m_fields;
    RowReaderFactory m_readerFactory;
    std::unique_ptr<RowReader> m_reader;
    RowMap m_rows;
    bool m_active = false;
    dataset::DataSetState m_state = dataset::dsInactive;
    int m_currentRow = -1;
    int m_currentRecNo = -1;  // 0 while a new row is current
    int m_knownRecordCount = 0;
    int m_rowMapRest = 0;  // the record the rest of a partial row map follows; 0 when it is whole
    // Where the grid's own insert or append puts the new row; for one started elsewhere the
    // dataset's end-of-file flag tells an append.
    enum class NewRowPlace { unknown, beforeCurrent, atEnd };
    NewRowPlace m_newRowPlace = NewRowPlace::unknown;
    AllowedOperations m_allowed = AllowedOperations(alopInsert | alopUpdate | alopAppend | alopDelete);
    bool m_editingEnabled = true;

    // Display texts of rows other than the current one, by record number; dropped whenever
    // the dataset reports changed content, and bounded so that scrolling a long list stays small.
    mutable QHash<int, QStringList> m_cache;
    mutable QPixmap m_marker;
    mutable dataset::DataSetState m_markerState = dataset::dsInactive;
};

// Holds a read pass of a model open for a block of code.
class ModelReadPass {
public:
    explicit ModelReadPass(const RecordTableModel& model) : m_model(model) { m_model.beginReadPass(); }
    ~ModelReadPass() { m_model.endReadPass(); }
    ModelReadPass(const ModelReadPass&) = delete;
    ModelReadPass& operator=(const ModelReadPass&) = delete;

private:
    const RecordTableModel& m_model;
};

}  // namespace grids
