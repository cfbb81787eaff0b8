// The dataset framework's lifecycle, row window, navigation and editing protocol. The order
// in which events and notifications go out here is what the editor's bookkeeping relies on.
#include "dataset/data_set.h"

#include <algorithm>
#include <cstring>

#include "dataset/data_source.h"
#include "dataset/field_factory.h"
#include "dataset/scope_exit.h"

namespace dataset {

namespace {

// dsSetKey is not counted as editing here; callers handle it on its own.
bool isEditing(DataSetState state) { return state == dsEdit || state == dsInsert; }

}  // namespace

DataSet::DataSet(std::string name) : m_name(std::move(name)) {}

DataSet::~DataSet() {
    // A concrete dataset closes itself in its own destructor (closeForDestruction); what is
    // left here is to let the data sources know that this dataset is gone.
    const auto sources = m_dataSources;
    // Iterates a copy, so the loop stays valid if updateState changes the source list.
    for (DataSource* source : sources) {
        // The pointer is cleared before updateState, so the source sees no dataset when it
        // updates.
        source->m_dataSet = nullptr;
        source->updateState();
    }
    // Owned fields are destroyed with m_fields after this body; their back-pointers are cleared
    // first.
    for (auto& field : m_fields) field->m_dataSet = nullptr;
}

void DataSet::raise(const Notify& event, DataSet& self) {
    if (!event) return;
    const Notify handler = event;  // a handler may reassign its own event
    handler(self);
}

// Every check failure is a DatabaseError carrying the dataset name, which is the kind
// runWithErrorEvent lets its error handlers see.
void DataSet::databaseError(std::string_view message) const {
    throw DatabaseError(withSourceName(m_name, message));
}

void DataSet::checkActive() const {
    if (!active()) databaseError(messages::kDataSetClosed);
}

void DataSet::checkInactive() const {
    if (active()) databaseError(messages::kDataSetOpen);
}

void DataSet::checkCanModify() const {
    if (!canModify()) databaseError(messages::kDataSetReadOnly);
}

bool DataSet::isDatabaseError(const std::exception& error) const {
    return dynamic_cast<const DatabaseError*>(&error) != nullptr;
}

// ---- state and notifications ----

void DataSet::setState(DataSetState state) {
    // Setting the same state sends no event and keeps m_modified; any real change resets
    // m_modified and sends deUpdateState.
    if (m_state == state) return;
    m_state = state;
    m_modified = false;
    dataEvent(deUpdateState);
}

// Unlike setState, this resets nothing and sends no event; it is paired with restoreState around
// calculateFields.
DataSetState DataSet::setTempState(DataSetState state) {
    const DataSetState previous = m_state;
    m_state = state;
    return previous;
}

void DataSet::dataEvent(DataEvent event, Field* field, int info) {
    if (event == deFieldChange && field != nullptr) {
        // Only data and internal-calc fields mark the row modified. In dsSetKey no recalculation
        // is done and change() is not called.
        if (field->fieldKind() == fkData || field->fieldKind() == fkInternalCalc) m_modified = true;
        if (m_state != dsSetKey) {
            // Calculated fields are recomputed only when the active buffer holds a real row of the
            // window.
            if (hasCalculatedFields() && activeBuffer() != nullptr && m_activeRecord < m_recordCount)
                calculateFields(activeBuffer());
            field->change();
        }
    }
    // While controls are disabled nothing goes out. Only a close or a layout change raises the
    // pending event to deLayoutChange, which enableControls sends later.
    if (m_disableCount == 0) {
        notifyDataSources(event, field, info);
    } else if ((event == deUpdateState && m_state == dsInactive) || event == deLayoutChange) {
        m_enableEvent = deLayoutChange;
    }
}

void DataSet::notifyDataSources(DataEvent event, Field* field, int info) {
    // A handler may detach a data source meanwhile; only those still attached hear it.
    const auto sources = m_dataSources;
    for (DataSource* source : sources) {
        // Skips a source that an earlier handler in this loop detached.
        if (std::find(m_dataSources.begin(), m_dataSources.end(), source) != m_dataSources.end())
            source->dataEvent(event, field, info);
    }
}

void DataSet::attachDataSource(DataSource* source) {
    m_dataSources.push_back(source);
    // The window grows or shrinks to the largest count any attached source asks for.
    updateBufferCount();
}

void DataSet::detachDataSource(DataSource* source) {
    m_dataSources.erase(std::remove(m_dataSources.begin(), m_dataSources.end(), source),
                        m_dataSources.end());
    updateBufferCount();
}

void DataSet::disableControls() {
    // Only the outermost disable records the state and resets the pending event to
    // deDataSetChange; nested calls just count.
    if (m_disableCount == 0) {
        m_disableState = m_state;
        m_enableEvent = deDataSetChange;
    }
    ++m_disableCount;
}

void DataSet::enableControls() {
    // An enable without a matching disable is ignored; only the last one sends anything.
    if (m_disableCount == 0) return;
    if (--m_disableCount > 0) return;
    // The last enable sends deUpdateState if the state changed meanwhile, then the pending event
    // if the dataset is still open.
    if (m_disableState != m_state) dataEvent(deUpdateState);
    if (active()) dataEvent(m_enableEvent);
}

// ---- fields ----

Field& DataSet::addField(std::unique_ptr<Field> field) {
    // Fields can be added or removed only while the dataset is closed.
    checkInactive();
    field->m_dataSet = this;
    m_fields.push_back(std::move(field));
    return *m_fields.back();
}

void DataSet::removeField(Field& field) {
    checkInactive();
    // Destroys the field, so any reference to it becomes dangling.
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                                  [&](const std::unique_ptr<Field>& f) { return f.get() == &field; }),
                   m_fields.end());
}

Field* DataSet::findField(std::string_view name) const {
    for (const auto& field : m_fields)
        if (sameName(field->fieldName(), name)) return field.get();
    return nullptr;
}

Field& DataSet::fieldByName(std::string_view name) const {
    Field* field = findField(name);
    // Throws rather than returning null.
    if (field == nullptr) databaseError(formatMessage(messages::kFieldNotFound, {name}));
    return *field;
}

FieldDefs& DataSet::fieldDefs() { return m_fieldDefs; }

bool DataSet::hasDeclaredFields() const {
    // Any field not made by createDefaultFields counts as declared.
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const std::unique_ptr<Field>& f) { return !f->m_createdByDataSet; });
}

void DataSet::createDefaultFields() {
    for (const FieldDef& definition : m_fieldDefs) {
        // Hidden definitions get no field. The fields made here are flagged, so that
        // destroyDefaultFields removes only them.
        if (definition.hidden) continue;
        std::unique_ptr<Field> field = createFieldFor(definition);
        field->m_createdByDataSet = true;
        field->m_dataSet = this;
        m_fields.push_back(std::move(field));
    }
}

void DataSet::destroyDefaultFields() {
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                                  [](const std::unique_ptr<Field>& f) { return f->m_createdByDataSet; }),
                   m_fields.end());
}

void DataSet::bindFields() {
    m_calcFieldsSize = 0;
    m_calcFieldCount = 0;
    for (auto& owned : m_fields) {
        Field& field = *owned;
        // Calculated and lookup fields get fieldNo -1, -2, … and consecutive offsets in the
        // calculated area, each taking one byte plus dataSize(). Sizes 4 and 8 give offsets 0 and
        // 5 and an area of 14 bytes.
        if (field.isCalculatedOrLookup()) {
            ++m_calcFieldCount;
            field.m_fieldNo = -m_calcFieldCount;
            field.m_calcOffset = m_calcFieldsSize;
            m_calcFieldsSize += 1 + field.dataSize();
            continue;
        }
        // A data field must match a definition by name, or binding fails.
        const int position = m_fieldDefs.indexOf(field.fieldName());
        if (position < 0) databaseError(formatMessage(messages::kFieldNotFound, {field.displayName()}));
        const FieldDef& definition = m_fieldDefs[position];
        if (!fieldTypesCompatible(field.dataType(), definition.dataType)) {
            databaseError(formatMessage(messages::kFieldTypeMismatch,
                                        {field.displayName(), fieldTypeName(field.dataType()),
                                         fieldTypeName(definition.dataType)}));
        }
        const FieldType type = field.dataType();
        // These types must match the definition's size exactly.
        if ((type == ftBCD || type == ftBytes || type == ftVarBytes) && field.size() != definition.size) {
            databaseError(formatMessage(messages::kFieldSizeMismatch,
                                        {field.displayName(), std::to_string(field.size()),
                                         std::to_string(definition.size)}));
        }
        // A writable string field longer than its definition is shrunk to it; a shorter one keeps
        // its size.
        if ((type == ftString || type == ftFixedChar || type == ftWideString) && !field.readOnly() &&
            field.size() > definition.size)
            field.m_size = definition.size;
        // Data fields are numbered by 1-based definition position, so 0 is left to mean unbound.
        field.m_fieldNo = position + 1;
    }
}

void DataSet::unbindFields() {
    for (auto& field : m_fields) field->m_fieldNo = 0;
}

void DataSet::calculateFields(char* buffer) {
    if (!hasCalculatedFields()) return;
    // Runs in dsCalcFields with m_calcBuffer pointing at `buffer`, so currentRowBuffer routes
    // field reads and writes there. ScopeExit restores both even if a lookup or handler throws.
    const DataSetState previous = setTempState(dsCalcFields);
    char* previousBuffer = m_calcBuffer;
    m_calcBuffer = buffer;
    ScopeExit restore([&] {
        m_calcBuffer = previousBuffer;
        restoreState(previous);
    });
    // Clears the area before the lookups and the OnCalcFields handler fill it.
    clearCalculatedArea(buffer);
    for (auto& owned : m_fields) {
        Field& field = *owned;
        if (field.fieldKind() != fkLookup || field.lookupDataSet == nullptr) continue;
        std::vector<Variant> keys;
        std::string_view names = field.keyFields;
        // keyFields is split at ';': "A;B" gives the values of fields A and B in that order. An
        // unknown name throws through fieldByName.
        while (!names.empty()) {
            const std::size_t cut = names.find(';');
            keys.push_back(fieldByName(names.substr(0, cut)).asVariant());
            names = cut == std::string_view::npos ? std::string_view() : names.substr(cut + 1);
        }
        const bool anyNull = std::any_of(keys.begin(), keys.end(), [](const Variant& v) { return isNull(v); });
        // If any key is null, the lookup field stays as clearCalculatedArea left it.
        if (!anyNull) {
            field.setAsVariant(field.lookupDataSet->lookup(field.lookupKeyFields, keys, field.lookupResultField));
        }
    }
    raise(onCalcFields, *this);
}

void DataSet::checkRequiredValues() {
    for (auto& owned : m_fields) {
        Field& field = *owned;
        // Only writable data fields marked required are checked. The first null one gets a focus
        // event, then the error is thrown.
        if (!field.required() || field.readOnly() || field.fieldKind() != fkData) continue;
        if (field.isNull()) {
            dataEvent(deFocusControl, &field);
            throw DatabaseError(formatMessage(messages::kFieldRequired, {field.displayName()}));
        }
    }
}

// The base dataset has no lookup, no large-object storage and no translation: lookup returns an
// empty Variant, readBlob returns empty and writeBlob throws read-only.
Variant DataSet::lookup(std::string_view, const std::vector<Variant>&, std::string_view) { return {}; }

std::string DataSet::readBlob(const Field&) { return {}; }

void DataSet::writeBlob(Field& field, std::string_view) {
    throw DatabaseError(formatMessage(messages::kFieldReadOnly, {field.displayName()}));
}

std::string DataSet::translate(std::string_view text, bool) { return std::string(text); }

// ---- the row window ----

char* DataSet::activeBuffer() const {
    // Gives the active slot's buffer even when the window holds no row, as long as buffers exist.
    return m_buffers.empty() ? nullptr : m_buffers[m_activeRecord].get();
}

char* DataSet::currentRowBuffer() const {
    // Priority: the calculation buffer, then a RowView buffer, then the state's own buffer, then
    // the active row if held; an empty window gives null.
    if (m_state == dsCalcFields) return m_calcBuffer;
    if (m_viewBuffer != nullptr) return m_viewBuffer;
    if (char* buffer = stateBuffer(m_state)) return buffer;
    if (m_activeRecord < m_recordCount) return m_buffers[m_activeRecord].get();
    return nullptr;
}

DataSet::RowView::RowView(DataSet& dataSet, char* buffer)
    : m_dataSet(dataSet), m_previous(dataSet.m_viewBuffer) {
    m_dataSet.m_viewBuffer = buffer;
}

DataSet::RowView::~RowView() { m_dataSet.m_viewBuffer = m_previous; }

void DataSet::allocateWindow(int bufferCount) {
    m_buffers.clear();
    // The loop runs bufferCount + 1 times: one buffer per row plus one spare.
    for (int i = 0; i <= bufferCount; ++i) m_buffers.push_back(allocateRowBuffer());
    m_bufferCount = bufferCount;
}

void DataSet::releaseWindow() {
    m_buffers.clear();
    m_bufferCount = 0;
}

void DataSet::updateBufferCount() {
    // At least one row; applied only while open, since open sizes the window itself.
    int wanted = 1;
    for (const DataSource* source : m_dataSources) wanted = std::max(wanted, source->maxBufferCount());
    if (active()) setBufferCount(wanted);
}

void DataSet::setBufferCount(int count) {
    // Unchanged, or closed with no window: nothing to do.
    if (count == m_bufferCount || m_buffers.empty()) return;
    if (count < m_bufferCount) {
        // Drop rows from the front when the current row would otherwise fall out.
        const int drop = std::max(0, m_activeRecord - (count - 1));
        for (int i = 0; i < drop; ++i) moveBuffer(0, m_bufferCount);
        m_activeRecord -= drop;
        m_recordCount = std::min(m_recordCount - drop, count);
        // If the cursor's row left the window, its position is no longer known.
        if (m_currentRecord >= m_recordCount) cursorPosChanged();
        // count + 1 keeps the spare buffer.
        m_buffers.resize(count + 1);
        m_bufferCount = count;
        return;
    }
    while (static_cast<int>(m_buffers.size()) < count + 1) m_buffers.push_back(allocateRowBuffer());
    m_bufferCount = count;
    if (m_state == dsBrowse && m_recordCount > 0) {
        // In browse mode the new slots are filled with rows after the window first, then rows
        // before it.
        const int added = getNextRecords() + getPriorRecords();
        if (added > 0) dataEvent(deDataSetChange);
    }
}

void DataSet::moveBuffer(int from, int to) {
    // Moves one buffer and shifts the ones between; m_currentRecord follows the row the cursor is
    // on. Moving 0 to 3 with the cursor on 2 leaves it on 1.
    if (from == to) return;
    auto first = m_buffers.begin();
    if (from < to) {
        std::rotate(first + from, first + from + 1, first + to + 1);
        if (m_currentRecord == from) m_currentRecord = to;
        else if (m_currentRecord > from && m_currentRecord <= to) --m_currentRecord;
    } else {
        std::rotate(first + to, first + from, first + from + 1);
        if (m_currentRecord == from) m_currentRecord = to;
        else if (m_currentRecord >= to && m_currentRecord < from) ++m_currentRecord;
    }
}

void DataSet::clearBuffers() {
    m_recordCount = 0;
    m_activeRecord = 0;
    // -1 means the cursor is on no buffered row, so the next setCurrentRecord always moves it.
    m_currentRecord = -1;
    m_bof = true;
    m_eof = true;
}

void DataSet::activateBuffers() {
    // Exactly one row, the one in buffer 0.
    m_recordCount = 1;
    m_activeRecord = 0;
    m_bof = false;
    m_eof = false;
}

void DataSet::setCurrentRecord(int index) {
    if (m_currentRecord == index) return;
    char* buffer = m_buffers[index].get();
    // The bookmark flag decides: real or inserted rows are found by bookmark, and BOF/EOF markers
    // by moving to start or end.
    switch (bookmarkFlag(buffer)) {
        case bfCurrent:
        case bfInserted: moveCursorToRow(buffer); break;
        case bfBOF: moveCursorToStart(); break;
        case bfEOF: moveCursorToEnd(); break;
    }
    m_currentRecord = index;
}

void DataSet::updateCursorPos() {
    if (m_recordCount > 0) setCurrentRecord(m_activeRecord);
}

bool DataSet::getNextRecord() {
    // The cursor goes to the last held row first, so gmNext reads the row after the window.
    if (m_recordCount > 0) setCurrentRecord(m_recordCount - 1);
    const bool found = fetchRow(spareBuffer(), gmNext, true) == grOK;
    if (found) {
        // An empty window takes the row as its only one, a partial window grows by one, and a full
        // window rotates its first row out to the spare slot; the new row ends last in each case.
        if (m_recordCount == 0) activateBuffers();
        else if (m_recordCount < m_bufferCount) ++m_recordCount;
        else moveBuffer(0, m_recordCount);
        m_currentRecord = m_recordCount - 1;
    } else {
        // A failed fetch leaves the cursor position unknown.
        cursorPosChanged();
    }
    return found;
}

bool DataSet::getPriorRecord() {
    if (m_recordCount > 0) setCurrentRecord(0);
    const bool found = fetchRow(spareBuffer(), gmPrior, true) == grOK;
    if (found) {
        if (m_recordCount == 0) {
            activateBuffers();
        } else {
            // The buffer just past the held rows, where the fetched row was read into, moves to
            // the front. If the window grows, the active index shifts so it still names the same
            // row; if full, the last row is pushed out.
            moveBuffer(m_recordCount, 0);
            if (m_recordCount < m_bufferCount) {
                ++m_recordCount;
                ++m_activeRecord;
            }
        }
        m_currentRecord = 0;
    } else {
        cursorPosChanged();
    }
    return found;
}

int DataSet::getNextRecords() {
    // Fills up to bufferCount rows and returns how many were added.
    int fetched = 0;
    while (m_recordCount < m_bufferCount && getNextRecord()) ++fetched;
    return fetched;
}

int DataSet::getPriorRecords() {
    int fetched = 0;
    while (m_recordCount < m_bufferCount && getPriorRecord()) ++fetched;
    return fetched;
}

void DataSet::resync(ResyncMode mode) {
    // rmExact requires the cursor's current row to still exist. Otherwise the current row, then
    // the next, then the prior is tried; if none is found the window is emptied.
    if (mode & rmExact) {
        cursorPosChanged();
        if (fetchRow(spareBuffer(), gmCurrent, true) != grOK) databaseError(messages::kRecordNotFound);
    } else if (fetchRow(spareBuffer(), gmCurrent, false) != grOK &&
               fetchRow(spareBuffer(), gmNext, false) != grOK &&
               fetchRow(spareBuffer(), gmPrior, false) != grOK) {
        clearBuffers();
        dataEvent(deDataSetChange);
        return;
    }
    // Rows wanted above the current one. rmCenter puts it mid-window (bufferCount 7 gives 3);
    // otherwise it keeps its old window position.
    int before = (mode & rmCenter) ? (m_bufferCount - 1) / 2 : m_activeRecord;
    // The fetched row moves to the front as the window's only row.
    moveBuffer(m_recordCount, 0);
    activateBuffers();
    m_currentRecord = 0;
    // deDataSetChange goes out even on failure, so controls see the partial window.
    try {
        while (before > 0 && getPriorRecord()) --before;
        getNextRecords();
        getPriorRecords();
    } catch (...) {
        dataEvent(deDataSetChange);
        throw;
    }
    dataEvent(deDataSetChange);
}

// ---- lifecycle ----

void DataSet::open() {
    if (active()) return;
    raise(beforeOpen, *this);
    try {
        openTableCursor();
        // A creation refused by a BeforeAutoCreate handler opens nothing: a silent end.
        if (!cursorIsOpen()) throw SilentAbort();
        // The window is sized to the largest source demand, at least 1.
        int wanted = 1;
        for (const DataSource* source : m_dataSources) wanted = std::max(wanted, source->maxBufferCount());
        allocateWindow(wanted);
        clearBuffers();
        getNextRecords();
        getPriorRecords();
        // A fresh open stands on the first row with bof set.
        m_bof = true;
    } catch (...) {
        // Any failure undoes the partial open before the error propagates.
        closeAfterFailedOpen();
        throw;
    }
    setState(dsBrowse);
    raise(afterOpen, *this);
}

void DataSet::closeAfterFailedOpen() {
    releaseWindow();
    clearBuffers();
    // The state is set directly, so no deUpdateState goes out.
    m_state = dsInactive;
    try {
        closeTableCursor();
    } catch (...) {
        // The error that failed the open is the one to report.
    }
}

void DataSet::close() {
    if (!active()) return;
    // During destruction no close handlers run.
    if (!m_destroying) raise(beforeClose, *this);
    // A pending edit, insert or key is discarded, not posted.
    if (m_state == dsEdit || m_state == dsInsert || m_state == dsSetKey) cancel();
    setState(dsInactive);
    releaseWindow();
    clearBuffers();
    closeTableCursor();
    if (!m_destroying) raise(afterClose, *this);
}

void DataSet::closeForDestruction() noexcept {
    // noexcept: if close throws, the teardown is done by hand and every further error is
    // swallowed.
    m_destroying = true;
    try {
        close();
    } catch (...) {
        m_state = dsInactive;
        releaseWindow();
        clearBuffers();
        try {
            closeTableCursor();
        } catch (...) {
        }
    }
}

// ---- navigation ----

void DataSet::doBeforeScroll() { raise(beforeScroll, *this); }

void DataSet::doAfterScroll() { raise(afterScroll, *this); }

void DataSet::first() {
    // Clears the window, moves the cursor to the start and fills forward; deDataSetChange goes out
    // on success and on failure.
    checkBrowseMode();
    doBeforeScroll();
    clearBuffers();
    try {
        moveCursorToStart();
        getNextRecords();
    } catch (...) {
        m_bof = true;
        dataEvent(deDataSetChange);
        throw;
    }
    m_bof = true;
    dataEvent(deDataSetChange);
    doAfterScroll();
}

void DataSet::last() {
    checkBrowseMode();
    doBeforeScroll();
    clearBuffers();
    try {
        moveCursorToEnd();
        getPriorRecords();
    } catch (...) {
        m_eof = true;
        dataEvent(deDataSetChange);
        throw;
    }
    m_eof = true;
    dataEvent(deDataSetChange);
    doAfterScroll();
}

int DataSet::moveBy(int distance) {
    checkBrowseMode();
    doBeforeScroll();
    // Zero distance, or already at the end in that direction, returns 0 after BeforeScroll has
    // been raised but without AfterScroll.
    if ((distance > 0 && m_eof) || (distance < 0 && m_bof) || distance == 0) return 0;
    m_bof = false;
    m_eof = false;
    const int oldRecordCount = m_recordCount;
    int moved = 0;
    int scrolled = 0;
    auto notify = [&] {
        // A changed row count means the window was rebuilt (deDataSetChange); otherwise a scroll
        // event carries the net number of rows scrolled.
        if (m_recordCount != oldRecordCount) dataEvent(deDataSetChange);
        else dataEvent(deDataSetScroll, nullptr, scrolled);
    };
    try {
        while (distance > 0) {
            // Inside the window only the active index moves; a fetch is needed only at the edge.
            if (m_activeRecord < m_recordCount - 1) {
                ++m_activeRecord;
            } else {
                const int held = m_recordCount;
                if (!getNextRecord()) {
                    m_eof = true;
                    break;
                }
                // From an empty window the fetched row becomes the active one. A growing window
                // moves the active index with it; a full window scrolls, so the index stays on the
                // last slot.
                if (held == 0) {
                    // the first row of an emptied window is the current one
                } else if (held < m_bufferCount) {
                    ++m_activeRecord;
                } else {
                    ++scrolled;
                }
            }
            --distance;
            ++moved;
        }
        while (distance < 0) {
            if (m_activeRecord > 0) {
                --m_activeRecord;
            } else {
                const int held = m_recordCount;
                if (!getPriorRecord()) {
                    m_bof = true;
                    break;
                }
                // Mirrors the forward case: growing keeps the active index on the same row, while
                // a full window scrolls back.
                if (held > 0 && held < m_bufferCount) --m_activeRecord;
                else if (held > 0) --scrolled;
            }
            ++distance;
            --moved;
        }
    } catch (...) {
        notify();
        throw;
    }
    notify();
    doAfterScroll();
    // Signed count actually moved: moveBy(5) with two rows left returns 2 and sets eof.
    return moved;
}

// ---- editing ----

void DataSet::checkBrowseMode() {
    checkActive();
    dataEvent(deCheckBrowseMode);
    switch (m_state) {
        case dsEdit:
        case dsInsert:
            // updateRecord lets controls push pending edits first; a modified row is posted, an
            // unmodified one cancelled, and a key state posted.
            updateRecord();
            if (m_modified) post();
            else cancel();
            break;
        case dsSetKey: post(); break;
        default: break;
    }
}

void DataSet::updateRecord() {
    if (!isEditing(m_state) && m_state != dsSetKey) databaseError(messages::kNotEditing);
    dataEvent(deUpdateRecord);
}

void DataSet::runWithErrorEvent(void (DataSet::*step)(), const ErrorEvent& event) {
    // Retries the step for as long as the handler asks; the cursor is repositioned before each
    // attempt. Errors other than DatabaseError propagate at once, daFail rethrows and daAbort
    // becomes SilentAbort.
    for (;;) {
        try {
            updateCursorPos();
            (this->*step)();
            return;
        } catch (const std::exception& error) {
            if (!isDatabaseError(error)) throw;
            DataAction action = daFail;
            if (event) {
                const ErrorEvent handler = event;
                handler(*this, error, action);
            }
            if (action == daFail) throw;
            if (action == daAbort) throw SilentAbort();
        }
    }
}

void DataSet::edit() {
    if (isEditing(m_state)) return;
    // On an empty dataset, edit starts an insert instead.
    if (m_recordCount == 0) {
        insert();
        return;
    }
    checkBrowseMode();
    checkCanModify();
    raise(beforeEdit, *this);
    runWithErrorEvent(&DataSet::beginRowEdit, onEditError);
    // Calculated fields are recomputed for the edited row before dsEdit is entered.
    calculateFields(activeBuffer());
    setState(dsEdit);
    dataEvent(deRecordChange);
    raise(afterEdit, *this);
}

void DataSet::initRecord(char* buffer) {
    // A new row: initialized, calculated area cleared, and marked inserted.
    initRowBuffer(buffer);
    clearCalculatedArea(buffer);
    setBookmarkFlag(buffer, bfInserted);
}

void DataSet::beginInsertAppend() {
    checkBrowseMode();
    checkCanModify();
    raise(beforeInsert, *this);
    doBeforeScroll();
}

void DataSet::endInsertAppend() {
    setState(dsInsert);
    try {
        // If OnNewRecord throws, the dataset returns to browse and rebuilds the window before
        // rethrowing.
        raise(onNewRecord, *this);
    } catch (...) {
        updateCursorPos();
        setState(dsBrowse);
        resync(0);
        throw;
    }
    // Values set by OnNewRecord do not count as changes, so checkBrowseMode with no further edits
    // cancels the new row.
    m_modified = false;
    dataEvent(deDataSetChange);
    raise(afterInsert, *this);
    doAfterScroll();
}

void DataSet::insert() {
    beginInsertAppend();
    // The cursor stands on the current row while the new one is pending, so that cancelling
    // it returns to that row whatever other row of the window the cursor last read.
    updateCursorPos();
    const bool hadRows = m_recordCount > 0;
    // The new row takes the current row's bookmark so that setCurrentRecord positions at it; on an
    // empty dataset it is marked BOF.
    const Bookmark previous = hadRows ? bookmarkData(activeBuffer()) : Bookmark();
    // The spare buffer moves to the active slot and the rows from there down shift by one; a full
    // window pushes its last row out.
    moveBuffer(m_recordCount, m_activeRecord);
    char* buffer = activeBuffer();
    initRecord(buffer);
    if (hadRows) setBookmarkData(buffer, previous);
    else setBookmarkFlag(buffer, bfBOF);
    if (m_recordCount < m_bufferCount) ++m_recordCount;
    // If the row under the cursor left the window, its position is no longer known.
    if (m_currentRecord >= m_recordCount) cursorPosChanged();
    endInsertAppend();
}

void DataSet::append() {
    beginInsertAppend();
    // Append empties the window, puts the new row alone in buffer 0 flagged EOF, then fetches
    // earlier rows so it shows last.
    clearBuffers();
    char* buffer = m_buffers[0].get();
    initRecord(buffer);
    setBookmarkFlag(buffer, bfEOF);
    m_recordCount = 1;
    m_bof = false;
    getPriorRecords();
    endInsertAppend();
}

void DataSet::post() {
    if (m_state == dsSetKey) {
        endKeyState();
        return;
    }
    updateRecord();
    if (!isEditing(m_state)) return;
    dataEvent(deCheckBrowseMode);
    raise(beforePost, *this);
    // The write can be retried through onPostError; afterwards browse mode is set and the window
    // rebuilt around the row.
    runWithErrorEvent(&DataSet::writeRow, onPostError);
    setState(dsBrowse);
    resync(0);
    raise(afterPost, *this);
}

void DataSet::cancel() {
    if (m_state == dsSetKey) {
        endKeyState();
        return;
    }
    if (!isEditing(m_state)) return;
    dataEvent(deCheckBrowseMode);
    const bool inserting = m_state == dsInsert;
    // During destruction no events are raised and no resync is done.
    if (!m_destroying) {
        raise(beforeCancel, *this);
        if (inserting) doBeforeScroll();
    }
    // The cursor goes to the active row before its edit is abandoned.
    updateCursorPos();
    abandonRowEdit();
    setState(dsBrowse);
    if (m_destroying) return;
    resync(0);
    raise(afterCancel, *this);
    if (inserting) doAfterScroll();
}

void DataSet::endKeyState() {
    dataEvent(deCheckBrowseMode);
    setState(dsBrowse);
    dataEvent(deDataSetChange);
}

void DataSet::deleteRecord() {
    checkActive();
    // In insert or key state, delete only cancels.
    if (m_state == dsInsert || m_state == dsSetKey) {
        cancel();
        return;
    }
    if (m_recordCount == 0) databaseError(messages::kDataSetEmpty);
    dataEvent(deCheckBrowseMode);
    raise(beforeDelete, *this);
    doBeforeScroll();
    runWithErrorEvent(&DataSet::markRowDeleted, onDeleteError);
    setState(dsBrowse);
    resync(0);
    raise(afterDelete, *this);
    doAfterScroll();
}

void DataSet::addRecord(const std::vector<Variant>& values, bool append) {
    beginInsertAppend();
    if (!append) updateCursorPos();
    // Controls stay disabled throughout; ScopeExit re-enables them however the function ends.
    disableControls();
    ScopeExit enable([&] { enableControls(); });
    const bool grew = m_recordCount < m_bufferCount;
    moveBuffer(m_recordCount, m_activeRecord);
    if (grew) ++m_recordCount;
    if (m_currentRecord >= m_recordCount) cursorPosChanged();
    initRecord(activeBuffer());
    // Set directly, so no deUpdateState goes out and m_modified is not reset.
    m_state = dsInsert;
    try {
        raise(onNewRecord, *this);
        const std::size_t count = std::min(values.size(), m_fields.size());
        // Values go to fields in list order; with 3 values and 5 fields, only the first 3 fields
        // are set.
        for (std::size_t i = 0; i < count; ++i) m_fields[i]->setAsVariant(values[i]);
        raise(beforePost, *this);
        addRowDirect(append);
    } catch (...) {
        m_state = dsBrowse;
        m_modified = false;
        try {
            // A resync failure here is swallowed.
            resync(0);
        } catch (...) {
            // The error that stopped the new row is the one to report.
        }
        throw;
    }
    m_state = dsBrowse;
    m_modified = false;
    resync(0);
    raise(afterPost, *this);
}

void DataSet::refresh() {
    raise(beforeRefresh, *this);
    checkBrowseMode();
    updateCursorPos();
    refreshFromFile();
    resync(0);
    raise(afterRefresh, *this);
}

// ---- bookmarks ----

Bookmark DataSet::bookmark() const {
    // An empty window, or an inserted, BOF or EOF row, has no bookmark.
    if (m_activeRecord >= m_recordCount) return {};
    const char* buffer = m_buffers[m_activeRecord].get();
    if (bookmarkFlag(buffer) != bfCurrent) return {};
    return bookmarkData(buffer);
}

void DataSet::gotoBookmark(const Bookmark& bookmark) {
    if (bookmark.empty()) return;
    checkBrowseMode();
    doBeforeScroll();
    moveCursorToBookmark(bookmark);
    // rmExact throws if the row is gone; rmCenter puts the row mid-window.
    resync(rmExact | rmCenter);
    doAfterScroll();
}

int DataSet::compareBookmarks(const Bookmark& a, const Bookmark& b) const {
    if (a.empty() && b.empty()) return 0;
    // Empty bookmarks sort after non-empty ones; other results are reduced to -1, 0 or 1.
    if (b.empty()) return -1;
    if (a.empty()) return 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace dataset
