#pragma once

#include <QString>

#include <optional>

// Reading back what an amount field holds: the text reduced to its digits and points
// (StringActions::unFormatCurrency) and read as a finite real. None for an empty or
// unreadable text (a lone ".", two points).
namespace AmountText {

// What a figure typed or pasted into a quantity or an amount field stands for, the one
// rule of every such field before it reads the figure as typed: blanks read as nothing
// (spaces of every width, tabs, line ends and the other control and format characters,
// direction marks among them: a spreadsheet's cell "12 345\t" is "12345"), Arabic-Indic
// digits are the digits they are, and the Arabic decimal and thousands separators are
// "." and ",". Any other character stays, for the field to refuse.
QString plainFigure(const QString &text);

std::optional<double> read(const QString &text);
// The same, negative when the text begins with "-" (after blanks): for the one amount
// that may be below zero, an account's opening balance.
std::optional<double> readSigned(const QString &text);

} // namespace AmountText
