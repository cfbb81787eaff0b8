// One field kind per value kind, configured from the definition.
#include "dataset/field_factory.h"

#include "dataset/blob_fields.h"
#include "dataset/boolean_field.h"
#include "dataset/bytes_fields.h"
#include "dataset/date_time_fields.h"
#include "dataset/numeric_fields.h"
#include "dataset/string_field.h"

namespace dataset {

// Maps a field definition to a newly allocated field object of the class for its value kind. It
// passes the definition's name and, for kinds that keep them, its size, precision or exact type,
// then copies the read-only and required flags. The caller owns the returned object.
std::unique_ptr<Field> createFieldFor(const FieldDef& definition) {
    const std::string& name = definition.name;
    std::unique_ptr<Field> field;
    switch (definition.dataType) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
            // The three text kinds share one class, which receives the exact type and the
            // definition's size, so a FixedChar definition still reports ftFixedChar.
            field = std::make_unique<StringField>(name, definition.size, definition.dataType);
            break;
        case ftSmallint: field = std::make_unique<SmallintField>(name); break;
        case ftWord: field = std::make_unique<WordField>(name); break;
        case ftInteger: field = std::make_unique<IntegerField>(name); break;
        case ftAutoInc: field = std::make_unique<AutoIncField>(name); break;
        case ftLargeint: field = std::make_unique<LargeintField>(name); break;
        case ftFloat: {
            auto floating = std::make_unique<FloatField>(name);
            // Only float fields take the definition's precision; the hidden flag is never read
            // here.
            floating->setPrecision(definition.precision);
            field = std::move(floating);
            break;
        }
        case ftCurrency: field = std::make_unique<CurrencyField>(name); break;
        // BCD and the two byte kinds keep the definition's size; the other number, date and
        // boolean kinds are built from the name alone.
        case ftBCD: field = std::make_unique<BCDField>(name, definition.size); break;
        case ftBoolean: field = std::make_unique<BooleanField>(name); break;
        case ftDate: field = std::make_unique<DateField>(name); break;
        case ftTime: field = std::make_unique<TimeField>(name); break;
        case ftDateTime: field = std::make_unique<DateTimeField>(name); break;
        case ftBytes: field = std::make_unique<BytesField>(name, definition.size); break;
        case ftVarBytes: field = std::make_unique<VarBytesField>(name, definition.size); break;
        case ftMemo:
        case ftFmtMemo: field = std::make_unique<MemoField>(name, definition.dataType); break;
        case ftGraphic: field = std::make_unique<GraphicField>(name); break;
        // Any other kind, unknown ones included, becomes a generic BlobField that keeps the
        // definition's type.
        default: field = std::make_unique<BlobField>(name, definition.dataType); break;
    }
    field->setReadOnly(definition.readOnly);
    field->setRequired(definition.required);
    return field;
}

}  // namespace dataset
