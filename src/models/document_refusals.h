#pragma once

#include "utils/fine_amount.h"
#include "utils/money.h"

#include <QString>

// Refusals of a document's amounts that the selling screen and the helpers that store
// documents share, in the interface language.
namespace DocumentRefusals {

// The documents a refusal names.
enum class Document { Sale, Return, CreditNote, DebitNote, Purchase, PurchaseReturn };

// A document whose lines are worth something, yet less than half a cent (`amount`, its
// exact amount, rounds to 0.00): it would move goods, or a price, with no money and no
// voucher, and is refused as a quantity of 0 is. A document priced 0 is one of its own.
bool comesToNothing(FineAmount::Fine amount);
QString comesToNothingText(Document document);

// The refusal of a document whose rounding line would carry more than its history's
// roundings can leave (RoundingLine::withinBound): a fault of the stored documents, not
// a rounding. Names the figure, how far the lines are from it and the bound.
enum class Figure { Amount, Tax, Discount };
QString roundingBeyondText(Figure figure, FineAmount::Fine rounding, FineAmount::Fine bound, Document document);

} // namespace DocumentRefusals
