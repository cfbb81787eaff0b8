// Large-object fields (memo, blob, graphic and the other OLE kinds): the record holds only a
// reference; the content comes from the dataset's large-object storage.
#pragma once

#include "dataset/field.h"

namespace dataset {

class BlobField : public Field {
public:
    explicit BlobField(std::string fieldName = {}, FieldType dataType = ftBlob);
    // The record holds the reference only; the content is read through the dataset.
    std::size_t dataSize() const override { return 0; }

    // The content's bytes.
    std::string asString() const override;
    void setAsString(std::string_view value) override;
    Variant asVariant() const override;

protected:
    std::string formatText(bool display) const override;
    void parseText(std::string_view utf8) override;
};

// Text kept outside the record; shown in the ANSI code page.
class MemoField : public BlobField {
public:
    explicit MemoField(std::string fieldName = {}, FieldType dataType = ftMemo)
        : BlobField(std::move(fieldName), dataType) {}

protected:
    std::string formatText(bool display) const override;
    void parseText(std::string_view utf8) override;
};

class GraphicField : public BlobField {
public:
    explicit GraphicField(std::string fieldName = {}) : BlobField(std::move(fieldName), ftGraphic) {}
};

}  // namespace dataset
