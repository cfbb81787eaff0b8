// The list document's handlers: the six events of the worker tables that keep the snapshots and
// the header's count, the three events of the worker data source that run the row rules, the
// text hooks of the Iran System fields and the input hook of the date fields.
#include "editor/list/list_document.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "codecs/iran_system.h"
#include "dataset/database_error.h"
#include "dataset/scope_exit.h"
#include "dataset/value_text.h"
#include "editor/list/header_totals.h"
#include "editor/list/list_arithmetic.h"
#include "editor/list/list_tables.h"
#include "editor/list/list_year.h"
#include "editor/list/money_rule.h"
#include "editor/list/typed_text.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

bool isEditing(dataset::DataSetState state) { return state == dataset::dsEdit || state == dataset::dsInsert; }

}  // namespace

template <class Change>
void ListDocument::withoutRowRules(Change&& change) {
    dsDSKWOR.onDataChange = nullptr;
    dataset::ScopeExit reattach([this] { attachRowRules(); });
    change();
}

// ---- worker table events

void ListDocument::DSKWOR1BeforeEdit(dataset::DataSet& table) {
    if (m_recalling) return;
    requireWrittenHeaderRow();
    discardAbandonedSnapshot();
    if (!m_currentDSKRecord.empty()) return;
    rememberCurrentRecord();
    m_snapshotAwaitsStart = true;
    // Lists the insurer accepted leave some required fields blank; a change of a worker must not
    // be refused for a gap it did not make.
    waiveBlankRequiredValues(table);
}

void ListDocument::DSKWOR1AfterInsert(dataset::DataSet& table) {
    if (m_recalling) return;
    // A new row needs every required value.
    requireWaivedValues();
    rememberCurrentRecord();
    m_snapshotAwaitsStart = false;
    dataset::DataSet& header = boundHeader();
    for (const CopiedFromHeader& copy : kCopiedFromHeader) {
        dataset::Field& field = table.fieldByName(copy.rowField);
        const dataset::Field& from = header.fieldByName(copy.headerField);
        // A header keeping its year in four digits and workers in two: the year as the workers keep it.
        if (isListYearField(copy.rowField) && !from.isNull())
            field.setAsInteger(storedListYear(from.asInteger(), columnWidth(field)));
        else
            field.setAsVariant(from.asVariant());
    }
    table.fieldByName("DSW_NAT").setAsString(codecs::unicodeToIranSystem(kIranianNationality));
    table.fieldByName("DSW_PRATE").setAsInteger(0);
    // Runs the money rule in its existing-row form, which zeroes the derived amounts and posts
    // the header unchanged in value.
    table.fieldByName("DSW_MAZ").setAsLargeInt(0);
    m_currentRecordIsNew = true;
    // Shown at once; written by the header's next post, which the first money change makes.
    dataset::Field& count = header.fieldByName(kRowCountField);
    count.setAsInteger(checkedAdd32(count.asInteger(), 1));
}

void ListDocument::DSKWOR1AfterPost(dataset::DataSet&) {
    if (m_recalling) return;
    m_currentRecordIsNew = false;
    clearSnapshots();
}

void ListDocument::DSKWOR1AfterCancel(dataset::DataSet&) {
    if (m_recalling) return;
    dataset::ScopeExit last([this] {
        m_currentRecordIsNew = false;
        clearSnapshots();
    });
    // Without a snapshot there is nothing to go back to; restoring would zero every total.
    if (m_currentDSKRecord.empty()) return;
    restoreHeaderTotals(boundHeader(), m_currentDSKRecord);
}

void ListDocument::DSKWOR1BeforeDelete(dataset::DataSet& table) {
    if (m_recalling) return;
    requireWrittenHeaderRow();
    m_deletingRecNo = static_cast<dataset::DbfTable&>(table).physicalRecNo();
    discardAbandonedSnapshot();
    if (!m_currentDSKRecord.empty()) return;
    rememberCurrentRecord();
    m_snapshotAwaitsStart = true;
}

void ListDocument::DSKWOR1AfterDelete(dataset::DataSet& table) {
    if (m_recalling) return;
    auto& worker = static_cast<dataset::DbfTable&>(table);
    try {
        worker.tryExclusive();
        try {
            worker.packTable();
        } catch (...) {
            worker.endExclusive();
            throw;
        }
        worker.endExclusive();
    } catch (...) {
        // The row is marked but still in the file, and the header still counts it: take the
        // mark back so that file and header agree again, and let the user know why.
        const std::exception_ptr failure = std::current_exception();
        m_currentRecordIsNew = false;
        clearSnapshots();
        try {
            recallDeletedRow(worker);
        } catch (...) {
            // The failed pack is what the user must hear about.
        }
        std::rethrow_exception(failure);
    }
    dataset::ScopeExit last([this] {
        m_currentRecordIsNew = false;
        clearSnapshots();
    });
    bookRowRemoval(boundHeader(), m_currentDSKRecord, m_currentDSWRecord);
}

void ListDocument::recallDeletedRow(dataset::DbfTable& table) {
    m_recalling = true;
    const bool showDeleted = table.showDeleted();
    dataset::ScopeExit restore([&] {
        m_recalling = false;
        try {
            table.setShowDeleted(showDeleted);
            table.setPhysicalRecNo(m_deletingRecNo);
        } catch (...) {
            // Where the cursor ends up matters less than the recall itself.
        }
    });
    table.setShowDeleted(true);
    table.setPhysicalRecNo(m_deletingRecNo);
    if (table.physicalRecNo() != m_deletingRecNo || !table.isDeleted()) return;
    // Recalling writes the record at once; the edit it opened has nothing left to post.
    table.undelete();
    table.cancel();
}

// ---- worker data source events

void ListDocument::dsDSKWORDataChange(dataset::DataSource&, dataset::Field* field) {
    dataset::DataSet* row = dsDSKWOR.dataSet();
    if (row == nullptr || field == nullptr || !isEditing(row->state())) return;
    // A blank field the clerk touches needs its value again.
    if (const auto waived = std::find(m_waivedRequired.begin(), m_waivedRequired.end(), field);
        waived != m_waivedRequired.end()) {
        field->setRequired(true);
        m_waivedRequired.erase(waived);
    }
    // The rules assign fields of the same row; those nested changes must not run the rules again.
    withoutRowRules([&] {
        const RowRule rule = rowRuleFor(field->fieldName());
        try {
            switch (rule) {
                case RowRule::NationalCode: applyNationalCodeRule(*field, *row); break;
                case RowRule::Sex: applySexRule(*field); break;
                case RowRule::Date: applyDateRule(*field); break;
                case RowRule::Money: {
                    MoneyRuleContext context{boundHeader(), m_currentDSKRecord, m_currentDSWRecord, m_currentRecordIsNew,
                                             m_nonInsurable};
                    applyMoneyRule(*field, *row, context);
                    break;
                }
                case RowRule::None: break;
            }
        } catch (...) {
            // A refused amount takes the whole change back, the assignment that started it too,
            // so that nothing of it is left in the row to be stored by the next post. The other
            // rules empty the field they refuse.
            if (rule == RowRule::Money) takeBackRowValues(*row);
            else rememberRowValues(*row);
            throw;
        }
        rememberRowValues(*row);
    });
}

void ListDocument::dsDSKWORStateChange(dataset::DataSource& sender) {
    if (sender.state() != dataset::dsInsert || m_grids == nullptr) return;
    dataset::DataSet* row = sender.dataSet();
    if (row != nullptr && row->findField("PER_NATCOD") != nullptr) m_grids->focusWorkerColumn("PER_NATCOD");
}

void ListDocument::dsDSKWORUpdateData(dataset::DataSource& sender) {
    dataset::DataSet* row = sender.dataSet();
    if (row == nullptr) return;
    // A required value of blanks only counts as missing, so the required check that follows
    // catches it. A field already without a value is left as it is: clearing it again would
    // report a change that did not happen (and a date field would then fill itself with zeros).
    for (int i = 0; i < row->fieldCount(); ++i) {
        dataset::Field& field = row->field(i);
        if (field.required() && !field.isNull() && trimBlanks(field.asString()).empty()) field.clear();
    }
}

// ---- Iran System text hooks

void ListDocument::DSKWOR1DSW_IDGetText(dataset::Field& sender, std::string& text, bool) {
    text = codecs::iranSystemToUnicode(sender.asString());
}

void ListDocument::DSKWOR1DSW_IDSetText(dataset::Field& sender, const std::string& text) {
    if (trimBlanks(text).empty()) {
        sender.setAsString("");
        return;
    }
    // A character the set has no glyph for would be stored as another letter or lost, and a name
    // emptied or changed unseen: the text is refused naming the field, which keeps its value.
    if (const std::optional<char32_t> outside = codecs::firstCharacterOutsideIranSystem(text))
        throw RowRuleError(characterNotHeld(*outside, sender.displayLabel()));
    sender.setAsString(codecs::unicodeToIranSystem(text));
}

void ListDocument::numberFieldSetText(dataset::Field& sender, const std::string& text) {
    const std::string number = dataset::normalizeNumberText(text);
    if (number.empty()) {
        sender.clear();
        return;
    }
    std::optional<std::int64_t> value = dataset::parseInteger(number);
    if (!value)
        throw dataset::DatabaseError(dataset::formatMessage(dataset::messages::kInvalidValue, {text, sender.displayName()}));
    if (isListYearField(sender.fieldName()) && *value >= 0 && *value <= INT32_MAX)
        value = storedListYear(static_cast<int>(*value), columnWidth(sender));
    if (sender.fieldName() == kDaysTotal.rowField && sender.dataSet() != nullptr)
        value = std::clamp<std::int64_t>(*value, 0, rowMonthLength(*sender.dataSet()));
    if (!fitsColumn(sender, *value)) throw RowRuleError(valueDoesNotFit(sender.displayLabel(), *value, columnWidth(sender)));
    sender.setAsLargeInt(*value);
}

void ListDocument::dateFieldSetText(dataset::Field& sender, const std::string& text) {
    const std::optional<std::string> stored = typedDateText(text);
    if (!stored) {
        withoutRowRules([&] { sender.clear(); });
        throw RowRuleError(std::string(kInvalidDate));
    }
    setTypedText(sender, *stored);
}

}  // namespace editor
