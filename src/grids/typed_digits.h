// Digits typed on a Persian or Arabic keyboard, turned into the ASCII digits every field of the
// lists expects, before any typed text reaches a field: a date, a national code or an amount
// typed in Persian digits must stay valid (a text hook then stores the digits in its own code).
#pragma once

#include <QString>

namespace grids {

QString foldTypedDigits(QString text);

}  // namespace grids
