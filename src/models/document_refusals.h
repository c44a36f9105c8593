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

// A refund that would give back more of a figure than the sale or purchase has left of it
// (cents): "The tax given back (135.00) would exceed the tax left of the sale (120.00)".
QString givesBackMoreText(Figure figure, Money::Cents given, Money::Cents left);

// A sale or purchase handed a header other than the one its lines make: both, each figure
// to the cent (a purchase's discount as given).
struct HeaderFigures
{
    Money::Cents total = 0;
    Money::Cents tax = 0;
    Money::Cents discount = 0;
};
QString headerNotItsLinesText(Document document, const HeaderFigures &given, const HeaderFigures &lines);

// A note line whose tax is not its price move at the rate of the sold line it adjusts
// (PriceNote): its tax a unit, the line's rate (hundredths of a percent) and the tax at it.
QString noteRateText(const QString &name, FineAmount::Fine tax, int rateSteps, FineAmount::Fine atRate);
// A credit that lowers a unit kept by more than its price after its discount, or gives
// back more tax a unit than the unit's tax after its discount (exact unit figures).
QString creditAbovePriceText(const QString &name, FineAmount::Fine move, FineAmount::Fine price);
QString creditAboveTaxText(const QString &name, FineAmount::Fine tax, FineAmount::Fine left);

} // namespace DocumentRefusals
