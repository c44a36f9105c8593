#pragma once

#include "models/sell_item.h"

#include <QList>
#include <QString>
#include <optional>

// The invoice discount typed on the selling screen: how its text reads, when it is
// allowed, and how it is spread over the lines of the tab.
namespace InvoiceDiscount {

// The amount of a discount text: the text reduced to its digits and points, read as a
// finite number; none for an empty or unreadable text (a lone ".", two points).
std::optional<double> read(const QString &text);

// Blank texts are valid; otherwise the amount must read and lie between 0 and the
// maximum, compared in cents (the maximum itself allowed).
bool isValid(const QString &text, double maximum);

// The lines with `amount` (tax included) spread over those that may be discounted
// (SellItemList::allowedDiscPerUnit above 0), each in proportion to its allowed
// discount; each share per unit becomes the line's net discount at the line's rounded
// tax rate, so the shares together lose exactly `amount` with tax. Other lines keep
// their own discount. Nothing changes when no line may be discounted.
QList<SellItem> spread(const QList<SellItem> &lines, double amount);

// The lines with no discount beyond what each may be discounted: unchanged while every
// line's discount with tax stays within its SellItemList::allowedDiscPerUnit (to the
// cent); otherwise their discount together, brought down to the lines' whole allowance
// when it is above it, is spread again (above) and the lines that may not be discounted
// lose theirs. A price edit that leaves a line's discount under its minimum price thus
// moves the discount onto the lines that still allow it, or lowers it.
QList<SellItem> fitToAllowance(const QList<SellItem> &lines);

} // namespace InvoiceDiscount
