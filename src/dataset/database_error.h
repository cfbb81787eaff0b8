// The dataset framework's errors: a database error with the system's message text, and the
// silent abort that ends an operation without any message.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dbf/dbf_error.h"

namespace dataset {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends the operation that raised it; whoever shows errors to the user swallows it. One kind for
// the engine and the dataset, so that one guard catches both.
using SilentAbort = dbf::SilentAbort;

// The framework's message texts.
namespace messages {
inline constexpr std::string_view kDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr std::string_view kDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr std::string_view kDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr std::string_view kDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr std::string_view kNotEditing = "Dataset not in edit or insert mode";
inline constexpr std::string_view kRecordNotFound = "Record not found";
inline constexpr std::string_view kFieldNotFound = "Field '%s' not found";
inline constexpr std::string_view kFieldRequired = "Field '%s' must have a value";
inline constexpr std::string_view kFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr std::string_view kFieldTypeMismatch =
    "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr std::string_view kFieldSizeMismatch =
    "Size mismatch for field '%s', expecting: %d actual: %d";
inline constexpr std::string_view kCircularDataLink = "Circular datalinks are not allowed";
inline constexpr std::string_view kInvalidValue = "'%s' is not a valid value for field '%s'";
inline constexpr std::string_view kDuplicateIndexName = "Duplicate index name '%s'";
}  // namespace messages

// Fills the %s and %d markers of a message text in order with the given texts.
std::string formatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

// The text of an error raised with a component as its source: "name: message" when the
// component has a name, the bare message otherwise.
std::string withSourceName(std::string_view componentName, std::string_view message);

}  // namespace dataset
