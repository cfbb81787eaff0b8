// The list document's tables and data sources, the layout choice and opening, and the
// snapshots.
#include "editor/list/list_document.h"

#include <string>

#include "dataset/database_error.h"
#include "dataset/scope_exit.h"
#include "editor/list/header_totals.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/typed_text.h"

namespace editor {

namespace {

// The field whose presence in the worker file tells layout 1 from layout 0.
constexpr std::string_view kLayoutProbeField = "DSW_BDATE";

bool isEditing(const dataset::DataSet& table) {
    return table.state() == dataset::dsEdit || table.state() == dataset::dsInsert;
}

}  // namespace

ListDocument::ListDocument(ListGrids* grids)
    : DSKKAR1("DSKKAR1"),
      DSKWOR1("DSKWOR1"),
      DSKKAR0("DSKKAR0"),
      DSKWOR0("DSKWOR0"),
      tmpDBF("tmpDBF"),
      dsDSKKAR("dsDSKKAR"),
      dsDSKWOR("dsDSKWOR"),
      m_grids(grids) {
    m_hooks = TextHooks{
        [this](dataset::Field& sender, std::string& text, bool displayText) {
            DSKWOR1DSW_IDGetText(sender, text, displayText);
        },
        [this](dataset::Field& sender, const std::string& text) { DSKWOR1DSW_IDSetText(sender, text); },
        setTypedText,
        [this](dataset::Field& sender, const std::string& text) { dateFieldSetText(sender, text); },
        [this](dataset::Field& sender, const std::string& text) { numberFieldSetText(sender, text); },
    };
    declareListTable(DSKKAR1, ListLayout::Layout1, ListTable::Header, m_hooks);
    declareListTable(DSKWOR1, ListLayout::Layout1, ListTable::Worker, m_hooks);
    declareListTable(DSKKAR0, ListLayout::Layout0, ListTable::Header, m_hooks);
    declareListTable(DSKWOR0, ListLayout::Layout0, ListTable::Worker, m_hooks);
    attachWorkerEvents(DSKWOR1);
    attachWorkerEvents(DSKWOR0);
    attachHeaderEvents(DSKKAR1);
    attachHeaderEvents(DSKKAR0);
    // The probe sees whatever fields the file holds and never writes.
    tmpDBF.setReadOnly(true);
    attachRowRules();
    dsDSKWOR.onStateChange = [this](dataset::DataSource& sender) { dsDSKWORStateChange(sender); };
    dsDSKWOR.onUpdateData = [this](dataset::DataSource& sender) { dsDSKWORUpdateData(sender); };
    dsDSKKAR.onDataChange = [this](dataset::DataSource& sender, dataset::Field* field) {
        dsDSKKARDataChange(sender, field);
    };
}

ListDocument::~ListDocument() {
    // The tables close without events as they go; nothing may call back into a half-gone document.
    dsDSKWOR.onDataChange = nullptr;
    dsDSKWOR.onStateChange = nullptr;
    dsDSKWOR.onUpdateData = nullptr;
    dsDSKKAR.onDataChange = nullptr;
    for (dataset::DbfTable* table : {&DSKKAR1, &DSKKAR0}) table->afterInsert = table->beforePost = nullptr;
    for (dataset::DbfTable* table : {&DSKWOR1, &DSKWOR0}) {
        table->beforeInsert = nullptr;
        table->beforeEdit = table->afterEdit = table->afterInsert = table->afterPost = nullptr;
        table->afterCancel = table->beforeDelete = table->afterDelete = nullptr;
        table->onEditError = table->onDeleteError = nullptr;
    }
}

void ListDocument::attachRowRules() {
    dsDSKWOR.onDataChange = [this](dataset::DataSource& sender, dataset::Field* field) {
        dsDSKWORDataChange(sender, field);
    };
}

void ListDocument::attachWorkerEvents(dataset::DbfTable& table) {
    table.beforeEdit = [this](dataset::DataSet& sender) { DSKWOR1BeforeEdit(sender); };
    table.beforeInsert = [this](dataset::DataSet& sender) { DSKWOR1BeforeInsert(sender); };
    table.afterInsert = [this](dataset::DataSet& sender) { DSKWOR1AfterInsert(sender); };
    table.afterPost = [this](dataset::DataSet& sender) { DSKWOR1AfterPost(sender); };
    table.afterCancel = [this](dataset::DataSet& sender) { DSKWOR1AfterCancel(sender); };
    table.beforeDelete = [this](dataset::DataSet& sender) { DSKWOR1BeforeDelete(sender); };
    table.afterDelete = [this](dataset::DataSet& sender) { DSKWOR1AfterDelete(sender); };
    // An Edit or Delete that fails to start (its row lock refused) must not leave its snapshot
    // behind for the next row.
    table.afterEdit = [this](dataset::DataSet&) { m_snapshotAwaitsStart = false; };
    const auto abandon = [this](dataset::DataSet&, const std::exception&, dataset::DataAction&) {
        discardAbandonedSnapshot();
    };
    table.onEditError = abandon;
    table.onDeleteError = abandon;
}

// ---- opening

void ListDocument::closeListTables() {
    // A worker row still being changed is cancelled while its header is open, so that the
    // header gets its totals back before it closes.
    for (dataset::DbfTable* worker : {&DSKWOR0, &DSKWOR1}) {
        if (worker->active() && isEditing(*worker)) worker->cancel();
    }
    for (dataset::DbfTable* table : {&DSKKAR0, &DSKWOR0, &DSKKAR1, &DSKWOR1}) table->close();
}

void ListDocument::openList(const std::string& folder, const std::string& headerName, const std::string& workerName) {
    const ListLayout layout = probeLayout(folder, workerName);
    dataset::DbfTable& header = layout == ListLayout::Layout1 ? DSKKAR1 : DSKKAR0;
    dataset::DbfTable& worker = layout == ListLayout::Layout1 ? DSKWOR1 : DSKWOR0;
    header.setFilePath(folder);
    worker.setFilePath(folder);
    header.setTableName(headerName);
    worker.setTableName(workerName);
    openListTable(header, layout, ListTable::Header);
    openListTable(worker, layout, ListTable::Worker);
}

ListLayout ListDocument::probeLayout(const std::string& folder, const std::string& workerName) {
    tmpDBF.close();
    tmpDBF.setFilePath(folder);
    tmpDBF.setTableName(workerName);
    dataset::ScopeExit closeProbe([this] {
        try {
            tmpDBF.close();
        } catch (...) {
            // A probe that cannot even close holds nothing the list needs.
        }
    });
    openListFile(tmpDBF);
    const bool layout1 = tmpDBF.findField(kLayoutProbeField) != nullptr;
    m_layout = layout1 ? ListLayout::Layout1 : ListLayout::Layout0;
    dsDSKWOR.setDataSet(layout1 ? &DSKWOR1 : &DSKWOR0);
    dsDSKKAR.setDataSet(layout1 ? &DSKKAR1 : &DSKKAR0);
    showLayoutOneParts(layout1);
    return *m_layout;
}

void ListDocument::showLayoutOneParts(bool visible) {
    if (m_grids == nullptr) return;
    for (std::string_view name : layout1OnlyFields(ListTable::Worker)) m_grids->setWorkerColumnVisible(name, visible);
    for (std::string_view name : layout1OnlyFields(ListTable::Header)) m_grids->setHeaderRowVisible(name, visible);
}

void ListDocument::openListTable(dataset::DbfTable& table, ListLayout layout, ListTable which) {
    fitFieldsToFile(table, layout, which, m_hooks);
    if (m_grids != nullptr) {
        for (const LayoutField& column : todaysColumns(which)) {
            const bool present = table.findField(column.name) != nullptr;
            if (which == ListTable::Worker) m_grids->setWorkerColumnVisible(column.name, present);
            else m_grids->setHeaderRowVisible(column.name, present);
        }
    }
    openListFile(table);
}

// A list has two files, so the engine's refusal of one carries the name of the table object
// that read it, as the dataset's own messages do (the window says which file that is). An open
// the engine ended silently (a file too short for a header, a header that gives no size) is a
// refusal too: the list cannot be shown without the table.
void ListDocument::openListFile(dataset::DbfTable& table) {
    try {
        table.open();
    } catch (const dataset::SilentAbort&) {
        if (table.openAbandonedReason().empty()) throw;
        throw dbf::DbfError(table.name() + ": " + table.openAbandonedReason());
    } catch (const dbf::DbfError& e) {
        throw dbf::DbfError(table.name() + ": " + e.what());
    }
}

dataset::DbfTable* ListDocument::headerTable() const { return static_cast<dataset::DbfTable*>(dsDSKKAR.dataSet()); }

dataset::DbfTable* ListDocument::workerTable() const { return static_cast<dataset::DbfTable*>(dsDSKWOR.dataSet()); }

dataset::DataSet& ListDocument::boundHeader() const {
    dataset::DataSet* header = dsDSKKAR.dataSet();
    if (header == nullptr) throw dataset::DatabaseError("dsDSKKAR: no header table is bound");
    return *header;
}

// ---- what the window asks

void ListDocument::postPendingEdits() {
    // A started header row is written only once it holds its key fields.
    if (dataset::DataSet* header = dsDSKKAR.dataSet(); header != nullptr && isEditing(*header) && !headerRowPending())
        header->post();
    if (dataset::DataSet* worker = dsDSKWOR.dataSet(); worker != nullptr && isEditing(*worker)) worker->post();
}

void ListDocument::cancelOrDeleteCurrentRow() {
    dataset::DataSet* worker = dsDSKWOR.dataSet();
    if (worker == nullptr || !worker->active()) return;
    if (isEditing(*worker) || m_currentRecordIsNew) {
        worker->cancel();
    } else {
        worker->deleteRecord();
    }
}

// ---- snapshots

void ListDocument::rememberCurrentRecord() {
    dataset::DataSet& header = boundHeader();
    dataset::DataSet* worker = dsDSKWOR.dataSet();
    if (worker == nullptr) throw dataset::DatabaseError("dsDSKWOR: no worker table is bound");
    m_currentDSKRecord.take(header);
    m_currentDSWRecord.take(*worker);
    const std::int64_t nonInsurable =
        checkedSub(worker->fieldByName("DSW_TOTL").asLargeInt(), worker->fieldByName("DSW_MASH").asLargeInt());
    m_currentDSWRecord.addLine(kNonInsurableLine, std::to_string(nonInsurable));
    m_nonInsurable = nonInsurable;
    rememberRowValues(*worker);
}

void ListDocument::rememberRowValues(const dataset::DataSet& row) {
    m_rowBeforeChange.clear();
    m_rowBeforeChange.reserve(static_cast<std::size_t>(row.fieldCount()));
    for (int i = 0; i < row.fieldCount(); ++i) m_rowBeforeChange.push_back(row.field(i).asVariant());
}

void ListDocument::takeBackRowValues(dataset::DataSet& row) const {
    if (m_rowBeforeChange.size() != static_cast<std::size_t>(row.fieldCount())) return;
    for (int i = 0; i < row.fieldCount(); ++i) {
        dataset::Field& field = row.field(i);
        const dataset::Variant& before = m_rowBeforeChange[static_cast<std::size_t>(i)];
        if (field.asVariant() != before) field.setAsVariant(before);
    }
}

void ListDocument::waiveBlankRequiredValues(dataset::DataSet& row) {
    requireWaivedValues();
    for (int i = 0; i < row.fieldCount(); ++i) {
        dataset::Field& field = row.field(i);
        if (!field.required() || !field.isNull()) continue;
        field.setRequired(false);
        m_waivedRequired.push_back(&field);
    }
}

void ListDocument::requireWaivedValues() {
    for (dataset::Field* field : m_waivedRequired) field->setRequired(true);
    m_waivedRequired.clear();
}

void ListDocument::clearSnapshots() {
    requireWaivedValues();
    m_currentDSKRecord.clear();
    m_currentDSWRecord.clear();
    m_snapshotAwaitsStart = false;
    m_nonInsurable = 0;
    m_rowBeforeChange.clear();
}

void ListDocument::discardAbandonedSnapshot() {
    if (m_snapshotAwaitsStart) clearSnapshots();
}

}  // namespace editor
