// Rows of text added as new workers through the list document, each as if typed.
#include "editor/list/list_import.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "codecs/persian_digits.h"
#include "dataset/data_set.h"
#include "dataset/field_defs.h"
#include "editor/list/csv_text.h"
#include "editor/list/list_document.h"
#include "editor/list/list_sheet.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

namespace {

// Typed first: the national code rule reads the nationality.
constexpr std::string_view kTypedFirst[] = {"DSW_NAT"};
// Typed last, in this order: the amounts the money rule derives the row from, then the total,
// whose excess over the insurable total is the row's non-insurable part.
constexpr std::string_view kTypedLast[] = {"DSW_DD", "DSW_ROOZ", "DSW_INC", "DSW_MAZ", "DSW_SPOUSE", "DSW_TOTL"};
// What a new row derives itself, besides its read-only cells and what it copies from the header:
// its insured share is worked out from the insurable total.
constexpr std::string_view kDerivedOnNewRow[] = {"DSW_BIME"};

bool isDerived(const LayoutField& field) {
    if ((field.grid.flags & kReadOnlyCell) != 0) return true;
    for (const CopiedFromHeader& copy : kCopiedFromHeader)
        if (copy.rowField == field.name) return true;
    return std::find(std::begin(kDerivedOnNewRow), std::end(kDerivedOnNewRow), field.name) != std::end(kDerivedOnNewRow);
}

const LayoutField* declaredField(std::string_view name) {
    static const std::vector<LayoutField> fields = gridPlacementOrder(ListTable::Worker);
    for (const LayoutField& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

// Where a field is typed among the others: first, in column order, or last.
int typingRank(std::string_view field, int column) {
    if (std::find(std::begin(kTypedFirst), std::end(kTypedFirst), field) != std::end(kTypedFirst)) return -1;
    const auto* last = std::find(std::begin(kTypedLast), std::end(kTypedLast), field);
    if (last != std::end(kTypedLast)) return 100000 + static_cast<int>(last - std::begin(kTypedLast));
    return column;
}

// The field a title names: a worker column's label in either layout, or its field name.
std::string_view fieldTitled(std::string_view title, const std::vector<std::string>& fields) {
    title = trimBlanks(title);
    if (title.empty()) return {};
    for (const std::string& name : fields) {
        if (dataset::sameName(name, title)) return name;
        for (const ListFieldDecl& decl : listFieldDecls(ListTable::Worker)) {
            if (decl.name != name) continue;
            if (decl.label == title || (!decl.layout0Label.empty() && decl.layout0Label == title)) return decl.name;
        }
    }
    return {};
}

// A first line whose cells with text mostly name columns (and at least one does) holds titles.
bool isTitlesLine(const std::vector<std::string>& line, const std::vector<std::string>& fields) {
    int named = 0;
    int withText = 0;
    for (const std::string& cell : line) {
        if (trimBlanks(cell).empty()) continue;
        ++withText;
        if (!fieldTitled(cell, fields).empty()) ++named;
    }
    return named > 0 && named * 2 >= withText;
}

// A number as a spreadsheet shows it, its thousands grouped ("1,500,000", "۱٬۵۰۰٬۰۰۰"), as typed
// without the grouping; any other text as it is.
std::string withoutGrouping(std::string_view text) {
    std::string folded = codecs::foldPersianDigits(trimBlanks(text));
    for (std::size_t at = folded.find("\u066C"); at != std::string::npos; at = folded.find("\u066C", at))
        folded.replace(at, 2, ",");
    std::string_view digits = folded;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    const std::size_t firstComma = digits.find(',');
    if (firstComma == std::string_view::npos || firstComma == 0 || firstComma > 3) return std::string(text);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const bool commaPlace = i >= firstComma && (i - firstComma) % 4 == 0;
        if (commaPlace ? digits[i] != ',' : (digits[i] < '0' || digits[i] > '9')) return std::string(text);
    }
    if ((digits.size() - firstComma) % 4 != 0) return std::string(text);
    folded.erase(std::remove(folded.begin(), folded.end(), ','), folded.end());
    return folded;
}

struct Assignment {
    dataset::Field* field;
    std::size_t cell;
    int rank;
    bool number;  // a number, also where its column keeps it as text
};

// The label of the first required field of the row without a value: what a refused save names.
std::string firstMissingRequired(const dataset::DataSet& row) {
    for (int i = 0; i < row.fieldCount(); ++i) {
        const dataset::Field& field = row.field(i);
        if (field.required() && field.isNull()) return field.displayLabel();
    }
    return {};
}

}  // namespace

std::vector<std::string> workerGridFields(const ListDocument& document) {
    const dataset::DbfTable* worker = document.workerTable();
    if (worker == nullptr || !document.layout()) return {};
    std::vector<std::string> fields;
    for (const SheetColumn& column : sheetColumns(*document.layout(), ListTable::Worker,
                                                  [&](std::string_view f) { return worker->findField(f) != nullptr; }))
        fields.emplace_back(column.field);
    return fields;
}

ImportOutcome importWorkers(ListDocument& document, const std::vector<std::vector<std::string>>& lines,
                            const std::vector<std::string>& positionalFields) {
    dataset::DbfTable* worker = document.workerTable();
    if (worker == nullptr || !worker->active() || document.headerTable() == nullptr || !document.headerTable()->active())
        throw ListImportError("The list is not open");
    document.postPendingEdits();

    ImportOutcome outcome;
    std::vector<std::string> cellFields = positionalFields;
    std::size_t first = 0;
    const std::vector<std::string> gridFields = workerGridFields(document);
    if (!lines.empty() && isTitlesLine(lines.front(), gridFields)) {
        outcome.titlesLine = true;
        cellFields.clear();
        for (const std::string& title : lines.front()) cellFields.emplace_back(fieldTitled(title, gridFields));
        first = 1;
    }

    // Which cell goes to which field, in the order they are typed.
    std::vector<Assignment> typing;
    for (std::size_t cell = 0; cell < cellFields.size(); ++cell) {
        dataset::Field* field = cellFields[cell].empty() ? nullptr : worker->findField(cellFields[cell]);
        const LayoutField* declared = field != nullptr ? declaredField(field->fieldName()) : nullptr;
        if (field == nullptr || (declared != nullptr && isDerived(*declared))) continue;
        if (std::any_of(typing.begin(), typing.end(), [&](const Assignment& a) { return a.field == field; })) continue;
        const bool number = declared != nullptr ? declared->kind != ValueKind::String : field->dataType() != dataset::ftString;
        typing.push_back({field, cell, typingRank(field->fieldName(), static_cast<int>(cell)), number});
    }
    std::stable_sort(typing.begin(), typing.end(), [](const Assignment& a, const Assignment& b) { return a.rank < b.rank; });

    for (std::size_t index = first; index < lines.size(); ++index) {
        const std::vector<std::string>& line = lines[index];
        const auto hasText = [&](std::size_t cell) { return cell < line.size() && !trimBlanks(line[cell]).empty(); };
        bool anyText = false;
        for (std::size_t cell = 0; cell < line.size(); ++cell) anyText = anyText || hasText(cell);
        if (!anyText) continue;

        const int lineNumber = static_cast<int>(index) + 1;
        const dataset::Field* typingInto = nullptr;
        try {
            worker->append();
            for (const Assignment& a : typing) {
                if (!hasText(a.cell)) continue;
                typingInto = a.field;
                a.field->setText(a.number ? withoutGrouping(line[a.cell]) : line[a.cell]);
            }
            typingInto = nullptr;
            worker->post();
            ++outcome.taken;
        } catch (const std::exception& e) {
            const std::string column = typingInto != nullptr ? typingInto->displayLabel() : firstMissingRequired(*worker);
            outcome.refused.push_back({lineNumber, column, e.what()});
            // Taking the row back puts the header back as it was before it.
            if (worker->state() == dataset::dsInsert || worker->state() == dataset::dsEdit) worker->cancel();
        }
    }
    return outcome;
}

ImportOutcome importWorkersFromFile(ListDocument& document, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ListImportError("فايل «" + path + "» خوانده نشد");
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) throw ListImportError("فايل «" + path + "» خوانده نشد");
    return importWorkers(document, parseCsv(text.str()), workerGridFields(document));
}

}  // namespace editor
