#pragma once

#include "models/buy_item.h"

#include "utils/fine_amount.h"

#include <QList>
#include <QString>
#include <optional>

// The arithmetic of a purchase's lines, for the purchase entry, the purchase helper, its
// returns and the store's check alike: exact sums (in billionths, FineAmount) of the
// lines' exact figures, each figure of a header rounded to the cent once from them, so
// that a figure landing on a half cent rounds the same way everywhere (the return of
// the rest settles against the same header). An empty list gives 0. A purchase line has
// no discount of its own; the purchase may have one (`discount`: none when nothing was
// typed), taken off its net amount.
namespace BuyItemList {

// A purchase's header as its lines and its discount make it, exact, before any rounding:
// the lines' net amount; what the discount takes off it (the discount, at most the whole
// net amount: a larger one is refused when saving, and meanwhile the totals never turn
// negative); the tax, which a discount lowers in proportion (the lines' tax × what the
// discount leaves of the net ÷ the net; the lines' own without a discount, none without
// a net amount); and the total, net − discount + tax. Throws as BuyItem::figures.
struct Exact
{
    FineAmount::Fine net = 0;
    FineAmount::Fine discount = 0;
    FineAmount::Fine tax = 0;
    FineAmount::Fine total = 0;
};
Exact exactHeader(const QList<BuyItem> &lines, FineAmount::Fine discount);

// Quantity × price, before tax, and quantity × tax, before any discount: the exact sums
// written as doubles (in binary, line by line, for lines that cannot be read: they are
// refused when stored, and the refusal sees the figure).
double totalNet(const QList<BuyItem> &lines);
double totalTax(const QList<BuyItem> &lines);

// A purchase's header as the purchase entry shows it, the purchase helper stores it (and
// refuses a purchase whose own header is off it) and the store's check compares stored
// purchases with it: the exact header with each figure rounded to the cent once, and the
// parts the payment type pays of that total.
struct Header
{
    double net = 0;      // quantity × price, before tax
    double discount = 0; // what the discount takes off the net amount
    double tax = 0;      // the lines' tax after the discount
    double total = 0;    // net − discount + tax, rounded once
    double cash = 0;     // the parts the payment type pays (cashPart, ePaymentPart)
    double ePayment = 0;
    Exact exact;         // the figures before they were rounded
};
Header header(const QList<BuyItem> &lines, double discount, const QString &type);

// A new net unit price for the line, its tax following at the line's own rate (the new
// price × tax ÷ the old price, exact to the billionth); a line priced 0 has lost its rate
// and takes `fallbackRate` (its item's, in percent).
void reprice(BuyItem &line, double price, double fallbackRate);

// The parts a payment type pays of a purchase's total: "Cash" all in cash, "E-Payment"
// all electronically, "Dual" half each, "Delayed" (and any other type) nothing. The cash
// half is half the total rounded to the cent (an odd cent of a whole-cent total goes to
// it; half of 28.025 is 14.01) and the electronic part is the rest of the total in cents,
// so that the parts add up to the total to the cent (Money::cents), as the purchase
// helper requires.
double cashPart(const QString &type, double total);
double ePaymentPart(const QString &type, double total);

} // namespace BuyItemList
