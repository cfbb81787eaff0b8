// A field object: one column of a dataset, reading and writing the value of the dataset's
// current row, with its text hooks and events. The kinds of field derive from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dataset/data_set_types.h"
#include "dataset/field_type.h"
#include "dataset/variant.h"

namespace dataset {

class DataSet;

class Field {
public:
    // Text hook for reading: receives an emptied text to fill, and whether it is for display.
    using GetTextHandler = std::function<void(Field& sender, std::string& text, bool displayText)>;
    using SetTextHandler = std::function<void(Field& sender, const std::string& text)>;
    using FieldNotify = std::function<void(Field& sender)>;

    Field(FieldType dataType, std::string fieldName, int size);
    virtual ~Field();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Identity and attributes.
    const std::string& fieldName() const { return m_fieldName; }
    void setFieldName(std::string name);
    // The label shown for the field: the display label when set, else the field name.
    std::string displayLabel() const { return m_displayLabel.empty() ? m_fieldName : m_displayLabel; }
    void setDisplayLabel(std::string label) { m_displayLabel = std::move(label); }
    std::string displayName() const { return displayLabel(); }
    bool required() const { return m_required; }
    void setRequired(bool value) { m_required = value; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    bool visible() const { return m_visible; }
    void setVisible(bool value) { m_visible = value; }
    FieldKind fieldKind() const { return m_fieldKind; }
    void setFieldKind(FieldKind kind);
    bool isCalculatedOrLookup() const { return m_fieldKind == fkCalculated || m_fieldKind == fkLookup; }
    // Whether string values pass through the dataset's code-page translation.
    bool transliterate() const { return m_transliterate; }
    void setTransliterate(bool value) { m_transliterate = value; }
    FieldType dataType() const { return m_dataType; }
    int size() const { return m_size; }
    void setSize(int size);
    // Bytes of the value in its in-memory form (the buffer getData fills).
    virtual std::size_t dataSize() const = 0;

    // Position: 1-based number of the bound definition for data fields, negative for
    // calculated and lookup fields, 0 when unbound.
    int fieldNo() const { return m_fieldNo; }
    DataSet* dataSet() const { return m_dataSet; }
    int index() const;
    // Offset of this calculated or lookup field inside a row's calculated area.
    std::size_t calcOffset() const { return m_calcOffset; }

    // Lookup settings: the key fields of this dataset, the dataset searched, its key fields
    // and the field whose value is shown.
    std::string keyFields;
    DataSet* lookupDataSet = nullptr;
    std::string lookupKeyFields;
    std::string lookupResultField;

    // Values of the current row.
    bool isNull() const;
    void clear();
    virtual std::string asString() const;
    virtual void setAsString(std::string_view value);
    virtual std::int32_t asInteger() const;
    virtual void setAsInteger(std::int32_t value);
    virtual std::int64_t asLargeInt() const;
    virtual void setAsLargeInt(std::int64_t value);
    virtual double asFloat() const;
    virtual void setAsFloat(double value);
    virtual bool asBoolean() const;
    virtual void setAsBoolean(bool value);
    virtual DateTime asDateTime() const;
    virtual void setAsDateTime(DateTime value);
    virtual Variant asVariant() const = 0;
    void setAsVariant(const Variant& value);
    Variant value() const { return asVariant(); }
    void setValue(const Variant& value) { setAsVariant(value); }

    // UTF-8 text for editing and for display: the text hook when one is assigned, else the
    // kind's own formatting. Writing text goes to the input hook, else the kind's own parsing.
    std::string text() const;
    std::string displayText() const;
    void setText(std::string_view utf8);

    GetTextHandler onGetText;
    SetTextHandler onSetText;
    FieldNotify onChange;
    FieldNotify onValidate;

    // Framework side: the value in its in-memory form. getData answers whether there is a value;
    // a null buffer asks only that. setData with a null buffer writes "no value".
    bool getData(void* buffer, bool nativeFormat = true) const;
    void setData(const void* buffer, bool nativeFormat = true);
    // Raises onChange; the dataset calls it when the field's value changed.
    void change();

protected:
    virtual std::string formatText(bool display) const = 0;
    virtual void parseText(std::string_view utf8) = 0;
    [[noreturn]] void accessError(std::string_view asType) const;
    [[noreturn]] void invalidValue(std::string_view text) const;
    // The code page that string bytes are shown in when no hook is assigned.
    unsigned textCodePage() const;
    // The dataset's code-page translation of string bytes and its large-object storage.
    std::string translateFromStorage(std::string_view bytes) const;
    std::string translateToStorage(std::string_view bytes) const;
    std::string readBlobData() const;
    void writeBlobData(std::string_view data);

private:
    friend class DataSet;

    std::string m_fieldName;
    std::string m_displayLabel;
    FieldType m_dataType;
    int m_size;
    FieldKind m_fieldKind = fkData;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_transliterate = true;
    int m_fieldNo = 0;
    std::size_t m_calcOffset = 0;
    DataSet* m_dataSet = nullptr;
    bool m_createdByDataSet = false;
    // While onValidate runs, the value about to be written; reading the field gives it.
    bool m_validating = false;
    const void* m_validatingValue = nullptr;
};

}  // namespace dataset
