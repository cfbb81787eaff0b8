// Label/value rows of the current record, following the dataset's notifications.
#include "grids/field_rows_model.h"

#include <QApplication>
#include <QPalette>

#include "dataset/data_set.h"
#include "dataset/field.h"
#include "grids/cell_text.h"
#include "grids/guarded.h"

namespace grids {

using namespace dataset;

namespace {

bool isEditing(DataSetState state) { return state == dsEdit || state == dsInsert; }

}  // namespace

FieldRowsModel::FieldRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Detaches the link in the destructor so the model is no longer tied to a data source once it is
// being destroyed.
FieldRowsModel::~FieldRowsModel() { DataLink::setDataSource(nullptr); }

void FieldRowsModel::setDataSource(DataSource* source) {
    // Setting the same source again returns early, so there is no model reset and no row rebuild.
    if (source == DataLink::dataSource()) return;
    DataLink::setDataSource(source);
    reload();
}

// Caches the active flag and state inside the reset bracket, so attached views query again only
// after rows and fields are rebuilt; onRowsReset runs after endResetModel, so the grid already
// sees the new row count.
void FieldRowsModel::reload() {
    beginResetModel();
    m_active = DataLink::active();
    // An inactive link records dsInactive, which a later deUpdateState compares against to notice
    // an edit ending.
    m_state = m_active ? dataSet()->state() : dsInactive;
    rebuild();
    endResetModel();
    if (onRowsReset) onRowsReset();
}

void FieldRowsModel::setRows(std::vector<FieldColumn> rows) {
    beginResetModel();
    m_declared = std::move(rows);
    rebuild();
    endResetModel();
    if (onRowsReset) onRowsReset();
}

// Declared rows always win; otherwise there is one row per visible field in dataset order, and
// none while inactive.
void FieldRowsModel::rebuild() {
    if (!m_declared.empty()) {
        m_rows = m_declared;
    } else {
        m_rows.clear();
        if (m_active) {
            for (int i = 0; i < dataSet()->fieldCount(); ++i)
                if (dataSet()->field(i).visible())
                    m_rows.emplace_back(QString::fromStdString(dataSet()->field(i).fieldName()));
        }
    }
    // Filling with nulls first keeps m_fields index-aligned with m_rows even while inactive;
    // fieldAt then returns null and every value shows empty.
    m_fields.assign(m_rows.size(), nullptr);
    if (!m_active) return;
    for (std::size_t i = 0; i < m_rows.size(); ++i) m_fields[i] = dataSet()->findField(m_rows[i].fieldName().toStdString());
}

void FieldRowsModel::changeRow(int row, const std::function<void(FieldColumn&)>& change) {
    // at() throws std::out_of_range for a bad row. Changing only m_rows would be lost, because
    // rebuild copies m_declared over it.
    change(m_rows.at(static_cast<std::size_t>(row)));
    // Declared rows are shown as declared, one for one.
    if (!m_declared.empty()) change(m_declared.at(static_cast<std::size_t>(row)));
}

// Matches names case-insensitively (a row for "Amount" is found by "AMOUNT"); the first match
// wins, and -1 means no such row.
int FieldRowsModel::rowOf(const QString& fieldName) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Matches by pointer identity against the resolved fields. The null check matters: unresolved rows
// hold null, so a null field would otherwise match the first of them.
int FieldRowsModel::rowOf(const Field* field) const {
    if (field == nullptr) return -1;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == field) return static_cast<int>(i);
    return -1;
}

// Bounds-checked, unlike fieldRow, which throws.
Field* FieldRowsModel::fieldAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_fields.size())) return nullptr;
    return m_fields[static_cast<std::size_t>(row)];
}

// The label falls back in order: the row's title, then the resolved field's display label, then
// the bare field name when the field is not resolved.
QString FieldRowsModel::labelOf(int row) const {
    const FieldColumn& r = fieldRow(row);
    if (!r.title().isEmpty()) return r.title();
    if (const Field* field = fieldAt(row)) return QString::fromStdString(field->displayLabel());
    return r.fieldName();
}

void FieldRowsModel::dataEvent(DataEvent event, Field* field, int) {
    switch (event) {
        case deUpdateState: {
            // Opening or closing the dataset rebuilds everything, because automatic rows and field
            // pointers depend on the open dataset.
            if (DataLink::active() != m_active) {
                runGuarded(errorHandler, [&] { reload(); });
                return;
            }
            if (!m_active) return;
            const DataSetState previous = m_state;
            m_state = dataSet()->state();
            // An edit ends on a move from dsEdit or dsInsert to any other state, for example
            // dsEdit to dsBrowse after a post or cancel.
            if (isEditing(previous) && !isEditing(m_state) && onEditingEnded) onEditingEnded();
            // Refreshes all values, since the state change alters which buffer the values come
            // from.
            valuesChanged();
            return;
        }
        case deFieldChange:
            // A field that is not shown gives row -1, which valuesChanged treats as "refresh every
            // row".
            valuesChanged(rowOf(field));
            return;
        case deLayoutChange:
            // Rebuilds the rows and resolves the field pointers again.
            reload();
            return;
        case deRecordChange:
        case deDataSetChange:
        case deDataSetScroll:
            valuesChanged();
            return;
        case deUpdateRecord:
            // Only forwarded; the model holds no editor text of its own.
            if (onUpdatePendingEdits) onUpdatePendingEdits();
            return;
        case deFocusControl:
            // Focus is passed on only for a field that has a row here.
            if (onFocusRow && rowOf(field) >= 0) onFocusRow(rowOf(field));
            return;
        default: return;
    }
}

void FieldRowsModel::valuesChanged(int row) {
    // With no rows nothing is emitted, since index(0) through index(-1) would not be valid.
    if (m_rows.empty()) return;
    // Only the value column is signalled, because labels do not depend on the record.
    if (row >= 0) emit dataChanged(index(row, kValueColumn), index(row, kValueColumn));
    else emit dataChanged(index(0, kValueColumn), index(rowCount() - 1, kValueColumn));
    if (onValuesChanged) onValuesChanged();
}

// Checks run from cheapest to most specific. With the default alopUpdate and an empty dataset the
// result is false, since editing there would start a new record. In dsInsert the result is true
// whatever m_allowed says.
bool FieldRowsModel::valueEditable(int row) const {
    if (!m_active || !m_editingEnabled) return false;
    const Field* field = fieldAt(row);
    if (field == nullptr || field->readOnly() || fieldRow(row).readOnly() || field->fieldKind() != fkData) return false;
    const DataSet& ds = *dataSet();
    if (!ds.canModify()) return false;
    if (ds.state() == dsInsert) return true;
    // With no record, editing starts the first one: only where inserting or appending is allowed.
    if (ds.isEmpty()) return m_allowed.testFlag(alopInsert) || m_allowed.testFlag(alopAppend);
    return m_allowed.testFlag(alopUpdate);
}

bool FieldRowsModel::currentRowIsUntouchedNew() const {
    // True for a freshly inserted record that nothing has been assigned to yet.
    return m_active && dataSet()->state() == dsInsert && !dataSet()->modified();
}

void FieldRowsModel::beginEdit() {
    // Skips the call while already in edit or insert.
    if (m_active && !isEditing(dataSet()->state())) dataSet()->edit();
}

void FieldRowsModel::cancelRow() {
    if (m_active) dataSet()->cancel();
}

void FieldRowsModel::insertRow() {
    if (m_active) dataSet()->insert();
}

void FieldRowsModel::deleteCurrentRow() {
    if (m_active) dataSet()->deleteRecord();
}

// An unresolved row is ignored. beginEdit runs first so the assignment goes into an edit buffer;
// the qualified name picks the free function, not this member.
void FieldRowsModel::assignText(int row, const QString& text) {
    Field* field = fieldAt(row);
    if (field == nullptr) return;
    beginEdit();
    grids::assignText(*field, text);
}

// A flat table: valid parents have no children.
int FieldRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(m_rows.size()); }

int FieldRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant FieldRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    // The label column uses palette button colours so it stands apart from the values.
    if (index.column() == kLabelColumn) {
        switch (role) {
            case Qt::DisplayRole: return labelOf(row);
            case Qt::TextAlignmentRole: {
                const Qt::Alignment alignment = fieldRow(row).titleAlignment();
                // A title alignment of 0 falls back to leading and vertically centred.
                return QVariant::fromValue(alignment ? alignment : Qt::Alignment(Qt::AlignLeading | Qt::AlignVCenter));
            }
            case Qt::BackgroundRole: return QApplication::palette().color(QPalette::Button);
            case Qt::ForegroundRole: return QApplication::palette().color(QPalette::ButtonText);
            default: return {};
        }
    }
    Field* field = fieldAt(row);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            // Returns empty text when the row is unresolved, the link is inactive, or there is no
            // record to show.
            if (field == nullptr || !m_active || dataSet()->isEmpty()) return QString();
            // A conversion that throws shows a blank cell instead of escaping from data().
            try {
                return role == Qt::EditRole ? editTextOf(*field) : displayTextOf(*field);
            } catch (...) {
                return QString();
            }
        }
        case Qt::BackgroundRole: {
            const QColor& color = fieldRow(row).color();
            // An invalid colour returns a null QVariant, which leaves the view's own background.
            return color.isValid() ? QVariant(color) : QVariant();
        }
        default: return {};
    }
}

Qt::ItemFlags FieldRowsModel::flags(const QModelIndex& index) const {
    // Labels get no flags, so they are neither selectable nor editable.
    if (!index.isValid() || index.column() == kLabelColumn) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (valueEditable(index.row())) flags |= Qt::ItemIsEditable;
    return flags;
}

}  // namespace grids
