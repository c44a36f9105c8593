#pragma once

#include <QString>

// Reading amounts back from input fields.
namespace StringActions {

// Keeps only the ASCII digits and "." (grouping, signs, spaces, currency signs and
// non-ASCII digits all go; several points stay).
QString unFormatCurrency(const QString &text);

// True when the whole text is an optional "-", ASCII digits, at most one "." and
// ASCII digits (the empty text, "-" and "." included).
bool isDouble(const QString &text);

} // namespace StringActions
