// The header's key fields and the message that asks for them.
#include "editor/list/header_needs.h"

#include "dataset/data_set.h"
#include "editor/list/list_findings.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

// A header that is null, not active or empty counts as having no row, so every key field is
// listed. Otherwise a field is listed when the table lacks it, when it is null, or when trimBlanks
// leaves nothing of its text.
std::vector<std::string_view> headerNeeds(const dataset::DataSet* header) {
    const bool hasRow = header != nullptr && header->active() && !header->isEmpty();
    std::vector<std::string_view> needs;
    for (std::string_view name : kHeaderKeyFields) {
        const dataset::Field* field = hasRow ? header->findField(name) : nullptr;
        if (field == nullptr || field->isNull() || trimBlanks(field->asString()).empty()) needs.push_back(name);
    }
    return needs;
}

std::string namedFields(const std::vector<std::string_view>& fields) {
    std::string named;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // With three fields, i = 1 adds "، " and i = 2 adds " و ", so only the last name is joined
        // by "و". A single field gets no separator at all.
        if (i > 0) named += i + 1 == fields.size() ? " و " : "، ";
        named += "«" + std::string(fieldLabel(fields[i])) + "»";
    }
    return named;
}

std::string headerNeedsMessage(const std::vector<std::string_view>& fields) {
    return "نخست " + namedFields(fields) + " را در سرليست وارد كنيد";
}

}  // namespace editor
