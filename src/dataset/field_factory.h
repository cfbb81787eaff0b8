// The field object a dataset without declared fields creates for a field definition.
#pragma once

#include <memory>

#include "dataset/field.h"
#include "dataset/field_defs.h"

namespace dataset {

std::unique_ptr<Field> createFieldFor(const FieldDef& definition);

}  // namespace dataset
