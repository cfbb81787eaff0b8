// The insurance list as the editor window holds it, without any window: the four list table
// objects of the two layouts and the probe table, the header and worker data sources, the
// snapshots of the row being changed, and the handlers that keep a worker row and the header's
// count and totals consistent on every change. The window binds its grids to dsDSKKAR and
// dsDSKWOR and implements ListGrids; tests drive the same document through the tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dataset/data_source.h"
#include "dataset/dbf_table.h"
#include "editor/list/list_grids.h"
#include "editor/list/list_layout.h"
#include "editor/list/list_tables.h"
#include "editor/list/record_snapshot.h"

namespace editor {

class ListDocument {
public:
    explicit ListDocument(ListGrids* grids = nullptr);
    ~ListDocument();
    ListDocument(const ListDocument&) = delete;
    ListDocument& operator=(const ListDocument&) = delete;

    void setGrids(ListGrids* grids) { m_grids = grids; }

    // --- opening (the two halves around the pairing of the list files)
    // Closes the four list tables, layout 0 first (closing a closed table does nothing); a
    // worker row being changed is cancelled first.
    void closeListTables();
    // Probes the worker file for DSW_BDATE to choose the layout, binds that layout's tables to
    // the data sources, shows or hides the grid columns and rows only layout 1 has, and opens
    // the header table and then the worker table. A failure escapes; a table that opened stays
    // open (so the header stays open when the worker table fails).
    void openList(const std::string& folder, const std::string& headerName, const std::string& workerName);
    // The layout bound to the data sources, nothing before the first successful probe.
    std::optional<ListLayout> layout() const { return m_layout; }
    dataset::DbfTable* headerTable() const;
    dataset::DbfTable* workerTable() const;

    // --- what the window does without needing itself
    // Posts pending edits when the window closes: the header first, then the worker row.
    void postPendingEdits();
    // Ctrl+Delete on the worker grid once confirmed: a row being edited or inserted has its
    // change cancelled; a row in browse state is deleted.
    void cancelOrDeleteCurrentRow();

    // --- the header row a list may start without (the insurer's empty template)
    // A header row is being started in the header panel and is not written yet: it still lacks
    // the workshop number, the year or the month.
    bool headerRowPending() const;
    // Takes back a started header row that was not written.
    void abandonPendingHeaderRow();

    // --- bookkeeping state
    bool currentRecordIsNew() const { return m_currentRecordIsNew; }
    const RecordSnapshot& currentDSKRecord() const { return m_currentDSKRecord; }
    const RecordSnapshot& currentDSWRecord() const { return m_currentDSWRecord; }
    // Fills both snapshots from the current header row and worker row.
    void rememberCurrentRecord();

    // --- events of the worker tables (attached to DSKWOR1 and DSKWOR0 alike)
    void DSKWOR1BeforeEdit(dataset::DataSet& table);
    void DSKWOR1AfterInsert(dataset::DataSet& table);
    void DSKWOR1AfterPost(dataset::DataSet& table);
    void DSKWOR1AfterCancel(dataset::DataSet& table);
    void DSKWOR1BeforeDelete(dataset::DataSet& table);
    void DSKWOR1AfterDelete(dataset::DataSet& table);

    // No worker is added while the header lacks the workshop number, the year or the month, nor is
    // a worker changed or deleted while a started header row waits for them.
    void DSKWOR1BeforeInsert(dataset::DataSet& table);

    // --- events of the header tables and their data source (the row the clerk starts)
    // A started header row takes the values every new list's header starts with.
    void DSKKAR1AfterInsert(dataset::DataSet& table);
    // A started header row is not written while it lacks a key field.
    void DSKKAR1BeforePost(dataset::DataSet& table);
    // A started header row is written as soon as it holds every key field.
    void dsDSKKARDataChange(dataset::DataSource& sender, dataset::Field* field);

    // --- events of the worker data source: the row rules
    void dsDSKWORDataChange(dataset::DataSource& sender, dataset::Field* field);
    void dsDSKWORStateChange(dataset::DataSource& sender);
    void dsDSKWORUpdateData(dataset::DataSource& sender);

    // --- the text hooks of every Iran System field of the four tables
    void DSKWOR1DSW_IDGetText(dataset::Field& sender, std::string& text, bool displayText);
    // Text with a character Iran System cannot hold is refused with the clerk's message naming
    // the field, which keeps its value.
    void DSKWOR1DSW_IDSetText(dataset::Field& sender, const std::string& text);
    // Input hook of the date fields: the typed text is taken whole, before the field's width of
    // eight can cut "1399/01/15"; text that is no date empties the field and fails as the date
    // rule does.
    void dateFieldSetText(dataset::Field& sender, const std::string& text);
    // Input hook of the number fields, and of a number kept in a text column (the template's
    // DSW_SPOUSE, stored as the column's text of it): the typed text is read as a whole number,
    // Persian digits too. A four-digit year typed into a two-digit year column keeps its last two
    // digits; days are clamped to the row's month (100 becomes its length, −10 becomes 0). Text
    // that is no number, or a number the column cannot hold, is refused with the clerk's message
    // and the field keeps its value.
    void numberFieldSetText(dataset::Field& sender, const std::string& text);

    // --- components, named as the window names them
    dataset::DbfTable DSKKAR1;
    dataset::DbfTable DSKWOR1;
    dataset::DbfTable DSKKAR0;
    dataset::DbfTable DSKWOR0;
    dataset::DbfTable tmpDBF;
    // Declared after the tables so that they let go of their tables first.
    dataset::DataSource dsDSKKAR;
    dataset::DataSource dsDSKWOR;

private:
    void attachRowRules();
    // Runs change with the row rules detached from dsDSKWOR, attaching them again however it ends.
    template <class Change>
    void withoutRowRules(Change&& change);
    void attachWorkerEvents(dataset::DbfTable& table);
    void attachHeaderEvents(dataset::DbfTable& table);
    // Refuses, with what the header needs, a change of the workers while a started header row
    // waits for its key fields.
    void requireWrittenHeaderRow() const;
    ListLayout probeLayout(const std::string& folder, const std::string& workerName);
    void showLayoutOneParts(bool visible);
    // Fits the table's fields to its file, shows the grid parts of today's columns it has (and
    // hides those it has not), and opens it.
    void openListTable(dataset::DbfTable& table, ListLayout layout, ListTable which);
    static void openListFile(dataset::DbfTable& table);
    dataset::DataSet& boundHeader() const;
    void clearSnapshots();
    void rememberRowValues(const dataset::DataSet& row);
    void waiveBlankRequiredValues(dataset::DataSet& row);
    void requireWaivedValues();
    void takeBackRowValues(dataset::DataSet& row) const;
    // A snapshot taken for an Edit or Delete that never started describes no row being changed.
    void discardAbandonedSnapshot();
    void recallDeletedRow(dataset::DbfTable& table);

    ListGrids* m_grids = nullptr;
    TextHooks m_hooks;
    std::optional<ListLayout> m_layout;

    // The current worker row was inserted and not yet posted, cancelled or deleted.
    bool m_currentRecordIsNew = false;
    // Snapshots of the header row and the worker row, taken when a worker row starts changing.
    RecordSnapshot m_currentDSKRecord;
    RecordSnapshot m_currentDSWRecord;
    // The snapshot was taken by BeforeEdit or BeforeDelete whose operation has not yet started.
    bool m_snapshotAwaitsStart = false;
    // Required fields that the stored row being edited has blank, which the insurer accepts as
    // they are: not required of this row until the clerk touches them.
    std::vector<dataset::Field*> m_waivedRequired;
    // The row's non-insurable part while it changes (see MoneyRuleContext).
    std::int64_t m_nonInsurable = 0;
    // The worker row's values as they stood before the change being made: a change the rules
    // refuse is taken back to them whole.
    std::vector<dataset::Variant> m_rowBeforeChange;
    // Physical number of the row being deleted, for taking the deletion back.
    int m_deletingRecNo = 0;
    // Set while a deletion is taken back: the worker events then leave the bookkeeping alone.
    bool m_recalling = false;
};

}  // namespace editor
