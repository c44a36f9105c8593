#pragma once

#include <QString>

#include <optional>

// Reading back what an amount field holds: the text reduced to its digits and points
// (StringActions::unFormatCurrency) and read as a finite real. None for an empty or
// unreadable text (a lone ".", two points).
namespace AmountText {

std::optional<double> read(const QString &text);
// The same, negative when the text begins with "-" (after blanks): for the one amount
// that may be below zero, an account's opening balance.
std::optional<double> readSigned(const QString &text);

} // namespace AmountText
