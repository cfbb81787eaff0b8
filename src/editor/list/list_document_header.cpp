// The list document's side of a header without its row: the row the clerk starts in the header
// panel, written once it holds the workshop number, the year and the month, and the workers held
// back until then.
#include "editor/list/list_document.h"

#include "dataset/database_error.h"
#include "editor/list/header_needs.h"
#include "editor/list/new_list.h"

namespace editor {

namespace {

constexpr std::string_view kMonthField = "DSK_MM";

}  // namespace

void ListDocument::attachHeaderEvents(dataset::DbfTable& table) {
    table.afterInsert = [this](dataset::DataSet& sender) { DSKKAR1AfterInsert(sender); };
    table.beforePost = [this](dataset::DataSet& sender) { DSKKAR1BeforePost(sender); };
}

bool ListDocument::headerRowPending() const {
    const dataset::DataSet* header = dsDSKKAR.dataSet();
    return header != nullptr && header->state() == dataset::dsInsert && !headerNeeds(header).empty();
}

void ListDocument::abandonPendingHeaderRow() {
    if (headerRowPending()) dsDSKKAR.dataSet()->cancel();
}

void ListDocument::requireWrittenHeaderRow() const {
    if (headerRowPending()) throw HeaderIncomplete(headerNeedsMessage(headerNeeds(dsDSKKAR.dataSet())));
}

void ListDocument::DSKWOR1BeforeInsert(dataset::DataSet&) {
    if (m_recalling) return;
    const std::vector<std::string_view> needs = headerNeeds(dsDSKKAR.dataSet());
    if (!needs.empty()) throw HeaderIncomplete(headerNeedsMessage(needs));
}

void ListDocument::DSKKAR1AfterInsert(dataset::DataSet& table) {
    for (const auto& [name, value] : startingHeaderValues()) {
        if (dataset::Field* field = table.findField(name)) field->setAsVariant(value);
    }
}

void ListDocument::DSKKAR1BeforePost(dataset::DataSet& table) {
    if (table.state() != dataset::dsInsert) return;
    const std::vector<std::string_view> needs = headerNeeds(&table);
    if (!needs.empty()) throw HeaderIncomplete(headerNeedsMessage(needs));
}

void ListDocument::dsDSKKARDataChange(dataset::DataSource& sender, dataset::Field* field) {
    dataset::DataSet* header = sender.dataSet();
    if (field == nullptr || header == nullptr || header->state() != dataset::dsInsert) return;
    // Every worker copies the month the row starts with: one that is no month is emptied again.
    if (field->fieldName() == kMonthField && !field->isNull()) {
        try {
            requireListMonth(field->asLargeInt());
        } catch (const WorkshopDetailsRefused&) {
            field->clear();
            throw;
        }
    }
    if (headerNeeds(header).empty()) header->post();
}

}  // namespace editor
