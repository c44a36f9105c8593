#pragma once

#include "models/rounding_item.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <QList>
#include <QString>

struct BuyItem;
struct Item;
struct SellItem;

// The rounding line of a document: a line of a reserved service that carries what the
// document's other lines do not come to, so that no line's price, tax, rate or discount
// is ever moved to carry a rounding. The return of the rest of a sale or a purchase
// refunds exactly what is left, while its lines, each at the figures its document gave
// it, come to what they come to; a partial return or a credit note is capped at what is
// left. The difference goes on this one line, printed as "Rounding"; the lines with it add
// up to the header exactly, and it is at least half a cent wherever there is one.
//
// The service is made with a shop's first data and synced like any record (the same id
// in every shop, so two devices never make two); it is never sold, edited, deleted,
// listed, exported or imported by hand, moves no stock and is never returned. Its line
// has quantity 1 (on a sale return, whose lines are stored below zero, −1), and its
// unit figures are the differences themselves (Differences): on a sales document the price
// less the discount is the net, the tax is the tax and the discount is the discount with
// its tax, so that its figures (SellItem::figures) are the differences exactly; on a
// purchase document the price is the net and the tax the tax, outside the share of
// the purchase's discount (BuyItemList::exactHeader).
//
// The line is bounded by what the history's roundings can leave (Bound). Beyond that the
// stored documents do not add up: the document is refused.
namespace RoundingLine {

// The reserved service as the catalog stores it.
Item service();

// What a document's lines miss of its header, exactly (in billionths), signed as its
// lines' figures are before the document's sign (a refund's positive). A figure the lines
// already round to is not missed (0); one they do not is missed by all of the difference,
// so that the lines with their rounding line add up to the header exactly, and a header
// a half cent from its lines never rounds the other way.
struct Differences
{
    FineAmount::Fine value = 0;    // with tax
    FineAmount::Fine tax = 0;
    FineAmount::Fine discount = 0; // with tax; a sales document's only
    bool isZero() const { return value == 0 && tax == 0 && discount == 0; }
};
// What lines whose figures are exactly `own` miss of a header of `header` (cents).
FineAmount::Fine missed(FineAmount::Fine own, Money::Cents header);

// The line carrying the differences, quantity 1, no id, under no document.
SellItem saleLine(const Differences &d);
BuyItem purchaseLine(const Differences &d);

// What the roundings of a document's history can leave, in billionths: half a cent for
// each document of it (the sale or purchase, each return and note stored against it, and
// the document itself), in amount, tax and discount, and the named roundings below a cent
// of the lines' own stored figures, each with its stated limit (`named`, added only by the
// functions below). Never a difference measured between the documents: a rounding line
// beyond it is a fault of the stored documents, and the document is refused.
struct Bound
{
    int documents = 0;
    // The named roundings, in each figure.
    FineAmount::Fine namedValue = 0;
    FineAmount::Fine namedTax = 0;
    FineAmount::Fine namedDiscount = 0;
    FineAmount::Fine value() const;
    FineAmount::Fine tax() const;
    FineAmount::Fine discount() const;

    // A line's figures are its unit figures times its quantity, each rounded once to the
    // billionth, its tax that net at its rate rounded once, and its discount with tax the
    // same: at most two billionths a line in each figure, and one more for each whole
    // 100 % of its rate (`rateSteps`, hundredths of a percent). Counted for every line of
    // the history's documents and of the document itself.
    void addLine(int rateSteps);
    // A note's move spread over the units kept (a note of part of them), each unit's move
    // rounded to the billionth: at most half a billionth a unit kept, and its tax at the
    // line's rate with it. None for a note on every unit kept, whose move is its own.
    void addSpread(qint64 keptThousandths, int rateSteps);
    // A purchase's discount shared out to the cent by a partial return: at most half a cent
    // of discount, moving the lines' amount after it by half a cent with their tax (their
    // `tax` over their `net` amount) and their tax by that tax's part of it.
    void addDiscountShare(FineAmount::Fine net, FineAmount::Fine tax);
};
bool withinBound(const Differences &d, const Bound &bound);
// Half a billionth a unit for each unit figure (price, tax and discount) of lines of these
// quantities (thousandths, either sign): how far an earlier version's figures, worked with
// more places than the billionth they are read at, may stand from them.
FineAmount::Fine earlierUnitFigures(const QList<qint64> &thousandths);

} // namespace RoundingLine
