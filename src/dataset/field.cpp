// The value, text and event plumbing every kind of field shares.
#include "dataset/field.h"

#include <algorithm>

#include "dataset/data_set.h"
#include "dataset/database_error.h"

namespace dataset {

// Implements the behaviour every field kind inherits: attribute setters that consult the owning
// dataset, a value path through getData and setData to the dataset, the text and validation hooks,
// and default typed accessors that all throw. Kinds override dataSize, asVariant, formatText,
// parseText and the accessors they support, and reach storage only through getData, setData and
// the protected translation and blob helpers. While onValidate runs, m_validating and
// m_validatingValue redirect getData to the pending buffer, so a handler reading this field
// through any accessor sees the value about to be written. Without a dataset, reads answer no
// value and value writes throw.
Field::Field(FieldType dataType, std::string fieldName, int size)
    : m_fieldName(std::move(fieldName)), m_dataType(dataType), m_size(size) {}

Field::~Field() = default;

void Field::setFieldName(std::string name) {
    // When bound, the dataset's checkInactive runs before the name changes; an unbound field is
    // renamed without any check.
    if (m_dataSet != nullptr) m_dataSet->checkInactive();
    m_fieldName = std::move(name);
}

void Field::setFieldKind(FieldKind kind) {
    if (m_dataSet != nullptr) m_dataSet->checkInactive();
    m_fieldKind = kind;
}

void Field::setSize(int size) {
    if (m_dataSet != nullptr) m_dataSet->checkInactive();
    // Negative sizes are stored as 0, so setSize(-5) leaves size() at 0.
    m_size = std::max(0, size);
}

int Field::index() const {
    if (m_dataSet == nullptr) return -1;
    // The position is found by comparing addresses with the dataset's fields, so -1 means either
    // unbound or not in the dataset's list.
    for (int i = 0; i < m_dataSet->fieldCount(); ++i)
        if (&m_dataSet->field(i) == this) return i;
    return -1;
}

// Unbound fields use a fixed code page; bound ones use whatever the dataset reports.
unsigned Field::textCodePage() const { return m_dataSet != nullptr ? m_dataSet->ansiCodePage() : 1256; }

std::string Field::translateFromStorage(std::string_view bytes) const {
    return m_dataSet->translate(bytes, false);
}

std::string Field::translateToStorage(std::string_view bytes) const { return m_dataSet->translate(bytes, true); }

// An unbound field reads as empty large-object data, while writeBlobData below throws instead.
std::string Field::readBlobData() const { return m_dataSet != nullptr ? m_dataSet->readBlob(*this) : std::string(); }

void Field::writeBlobData(std::string_view data) {
    if (m_dataSet == nullptr) throw DatabaseError(formatMessage("Field '%s' has no dataset", {displayName()}));
    m_dataSet->writeBlob(*this, data);
}

bool Field::getData(void* buffer, bool nativeFormat) const {
    if (m_validating) {
        // A null pending buffer is a write of no value, so the field reads as null during
        // validation.
        if (m_validatingValue == nullptr) return false;
        // Copies dataSize() bytes, the size of the kind's in-memory form, from the pending buffer.
        if (buffer != nullptr) std::copy_n(static_cast<const char*>(m_validatingValue), dataSize(),
                                           static_cast<char*>(buffer));
        return true;
    }
    if (m_dataSet == nullptr) return false;
    return m_dataSet->getFieldData(*this, buffer, nativeFormat);
}

void Field::setData(const void* buffer, bool nativeFormat) {
    if (m_dataSet == nullptr) throw DatabaseError(formatMessage("Field '%s' has no dataset", {displayName()}));
    // The !m_validating test lets onValidate itself call setData on this field: that nested write
    // skips validation and goes straight to the dataset.
    if (onValidate && !m_validating) {
        // While the handler runs, reading this field gives the value about to be written.
        m_validating = true;
        m_validatingValue = buffer;
        try {
            // The handler is copied so that assigning onValidate from inside it does not destroy
            // the function while it runs.
            const FieldNotify handler = onValidate;
            handler(*this);
        } catch (...) {
            m_validating = false;
            m_validatingValue = nullptr;
            // The flags are reset before rethrowing, and a throwing handler cancels the write,
            // since setFieldData is never reached.
            throw;
        }
        m_validating = false;
        m_validatingValue = nullptr;
    }
    m_dataSet->setFieldData(*this, buffer, nativeFormat);
}

void Field::change() {
    if (!onChange) return;
    const FieldNotify handler = onChange;
    handler(*this);
}

// A null buffer asks getData only whether a value exists.
bool Field::isNull() const { return !getData(nullptr); }

// Clearing goes through setData, so onValidate runs for it with a null pending value.
void Field::clear() { setData(nullptr); }

void Field::accessError(std::string_view asType) const {
    throw DatabaseError(formatMessage("Cannot access field '%s' as type %s", {displayName(), asType}));
}

void Field::invalidValue(std::string_view text) const {
    throw DatabaseError(formatMessage(messages::kInvalidValue, {text, displayName()}));
}

std::string Field::asString() const { return formatText(false); }
void Field::setAsString(std::string_view value) { parseText(value); }
// The base conversions all throw; each kind overrides the ones it can honour, and because
// accessError never returns, no value is needed.
std::int32_t Field::asInteger() const { accessError("Integer"); }
void Field::setAsInteger(std::int32_t) { accessError("Integer"); }
std::int64_t Field::asLargeInt() const { accessError("LargeInt"); }
void Field::setAsLargeInt(std::int64_t) { accessError("LargeInt"); }
double Field::asFloat() const { accessError("Float"); }
void Field::setAsFloat(double) { accessError("Float"); }
bool Field::asBoolean() const { accessError("Boolean"); }
void Field::setAsBoolean(bool) { accessError("Boolean"); }
DateTime Field::asDateTime() const { accessError("DateTime"); }
void Field::setAsDateTime(DateTime) { accessError("DateTime"); }

void Field::setAsVariant(const Variant& value) {
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // An empty variant clears the field; each other alternative goes to the matching
            // setter, so a kind that lacks that setter raises accessError.
            if constexpr (std::is_same_v<T, std::monostate>) clear();
            else if constexpr (std::is_same_v<T, bool>) setAsBoolean(v);
            else if constexpr (std::is_same_v<T, std::int64_t>) setAsLargeInt(v);
            else if constexpr (std::is_same_v<T, double>) setAsFloat(v);
            else if constexpr (std::is_same_v<T, std::string>) setAsString(v);
            else setAsDateTime(v);
        },
        value);
}

std::string Field::text() const {
    if (!onGetText) return formatText(false);
    std::string result;
    const GetTextHandler handler = onGetText;
    // The hook fills an initially empty string, and false marks editing text; the const_cast is
    // needed because hooks take a non-const sender.
    handler(const_cast<Field&>(*this), result, false);
    return result;
}

std::string Field::displayText() const {
    if (!onGetText) return formatText(true);
    std::string result;
    const GetTextHandler handler = onGetText;
    handler(const_cast<Field&>(*this), result, true);
    return result;
}

void Field::setText(std::string_view utf8) {
    if (!onSetText) {
        parseText(utf8);
        return;
    }
    const SetTextHandler handler = onSetText;
    // The hook receives its own copy of the text as a std::string.
    handler(*this, std::string(utf8));
}

}  // namespace dataset
