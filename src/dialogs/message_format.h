// printf-style formatting of a message with a list of values, for the message box's Show
// variants that take a format and arguments.
#pragma once

#include <QString>
#include <QVariantList>

namespace dialogs {

// Formats fmt with args. Specifiers: %[-][0][width][.precision] followed by s, d, u, x, X, e, f
// or g, and %% for a percent sign. A specifier without a matching value, an unknown specifier
// or a value that is not a number where a number is asked for throws std::invalid_argument.
QString formatMessage(const QString& fmt, const QVariantList& args);

}  // namespace dialogs
