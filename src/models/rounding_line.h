#pragma once

#include "utils/fine_amount.h"
#include "utils/money.h"

#include <QString>

struct BuyItem;
struct Item;
struct SellItem;

// The rounding line of a document: a line of a reserved service that carries what the
// document's other lines do not come to, so that no line's price, tax, rate or discount
// is ever moved to carry a rounding. The return of the rest of a sale or a purchase
// refunds exactly what is left, while its lines, each at the figures its document gave
// it, come to what they come to; a partial return or a credit note is capped at what is
// left. The difference, in whole cents, goes on this one line, printed as "Rounding".
//
// The service is made with a shop's first data and synced like any record (the same id
// in every shop, so two devices never make two); it is never sold, edited, deleted,
// listed, exported or imported by hand, moves no stock and is never returned. Its line
// has quantity 1 (on a sale return, whose lines are stored below zero, −1), and its
// unit figures are the differences themselves: on a sales document the price less the
// discount is the net, the tax is the tax and the discount is the discount with its
// tax, so that its figures (SellItem::figures) are the differences exactly; on a
// purchase document the price is the net and the tax the tax, outside the share of
// the purchase's discount (BuyItemList::exactHeader).
//
// The line is bounded by what the history's roundings can leave (Bound): half a cent for
// each document of the history, and what the notes' moves, each spread over the units
// kept in billionths of a unit, can leave. Beyond that the stored documents do not add up:
// the document is refused.
namespace RoundingLine {

inline const QString kItemId = QStringLiteral("00000000000000000000a001");
inline const char *const kName = "تقريب";
inline const char *const kNameEn = "Rounding";

bool isRounding(const QString &itemId);

// The reserved service as the catalog stores it.
Item service();

// What a document's lines miss of its header, in cents, signed as its lines' figures
// are before the document's sign (a refund's positive).
struct Differences
{
    Money::Cents value = 0;    // with tax
    Money::Cents tax = 0;
    Money::Cents discount = 0; // with tax; a sales document's only
    bool isZero() const { return value == 0 && tax == 0 && discount == 0; }
};

// The line carrying the differences, quantity 1, no id, under no document.
SellItem saleLine(const Differences &d);
BuyItem purchaseLine(const Differences &d);

// What the roundings of a document's history can leave, in billionths: half a cent for
// each document of it (the sale or purchase, each return and note stored against it, and
// the document itself), in amount, tax and discount; and, for each note, half a
// billionth of each unit whose price and tax it moved (its move, spread over the units
// kept, is a unit figure rounded to the billionth), in amount and tax.
struct Bound
{
    int documents = 0;
    FineAmount::Fine spreadPrice = 0;
    FineAmount::Fine spreadTax = 0;
    FineAmount::Fine value() const;
    FineAmount::Fine tax() const;
    FineAmount::Fine discount() const;
};
bool withinBound(const Differences &d, const Bound &bound);

} // namespace RoundingLine
