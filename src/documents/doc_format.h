#pragma once

#include <QDateTime>
#include <QString>

// The number and date texts of printed documents.
namespace DocFormat {

// The shortest decimal text that reads back as the same double, whole numbers
// with a point and one zero (115 gives 115.0, 0.1 + 0.2 gives 0.30000000000000004).
QString shortest(double value);

// A quantity without a trailing ".0" for whole numbers (2 gives 2, 1.05 gives 1.05).
QString removeZero(double value);

// "yyyy/MM/dd hh:mm a" in English: 2025/03/07 02:05 PM.
QString dateTime(const QDateTime &value);

// The text wrapped in a left-to-right isolate (U+2066 ... U+2069), so that a date,
// a number with separators or a code keeps its order inside right-to-left text.
QString ltr(const QString &text);

// The text wrapped in a first-strong isolate (U+2068 ... U+2069): inside text of
// the other direction it keeps its own order, taken from its first strong letter.
QString isolate(const QString &text);

// Keeps the numbers with separators (dates, times, amounts: 2025-03-07, 1,234.50,
// 14:05) of right-to-left words in order and in place, for a paragraph of the given
// direction. A number whose nearest letter before it is right-to-left is wrapped in
// a left-to-right isolate; in a left-to-right paragraph such a number that ends the
// right-to-left words is followed by a right-to-left mark, so that it stays with
// them instead of moving to their other side. Numbers after Latin letters or at the
// start, and numbers already isolated, are left as they are.
QString isolateNumbers(const QString &text, Qt::LayoutDirection paragraph);
// The same for a paragraph whose direction is that of its first strong letter.
QString isolateNumbers(const QString &text);

} // namespace DocFormat
