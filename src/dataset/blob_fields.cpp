// Large-object fields: content through the dataset, a placeholder text for binary content.
#include "dataset/blob_fields.h"

#include "codecs/code_page.h"

namespace dataset {

// Passes size 0 to Field: the record keeps only the reference, and the content goes through
// readBlobData and writeBlobData.
BlobField::BlobField(std::string fieldName, FieldType dataType) : Field(dataType, std::move(fieldName), 0) {}

std::string BlobField::asString() const { return readBlobData(); }

void BlobField::setAsString(std::string_view value) { writeBlobData(value); }

Variant BlobField::asVariant() const {
    if (isNull()) return {};
    return asString();
}

// Edit text is the raw content. Display text is the type name in capitals inside parentheses, so a
// type named "Graphic" shows "(GRAPHIC)".
std::string BlobField::formatText(bool display) const {
    if (!display) return asString();
    std::string label(fieldTypeName(dataType()));
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "(" + label + ")";
}

void BlobField::parseText(std::string_view utf8) { setAsString(utf8); }

// Stored bytes are in textCodePage() and are decoded to UTF-8 for both display and edit text;
// parseText encodes them back.
std::string MemoField::formatText(bool) const { return codecs::decodeCodePage(asString(), textCodePage()); }

void MemoField::parseText(std::string_view utf8) { setAsString(codecs::encodeCodePage(utf8, textCodePage())); }

}  // namespace dataset
