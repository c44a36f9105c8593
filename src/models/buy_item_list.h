#pragma once

#include "models/buy_item.h"

#include <QList>
#include <QString>
#include <optional>

// The arithmetic of a purchase's lines, for the purchase entry and the purchase helper
// alike. Each sum adds the lines' values from the first to the last in double
// precision and rounds nothing, so that both work out the same figures to the last bit;
// an empty list gives 0. A purchase line has no discount of its own; the purchase may
// have one (`discount`: none when nothing was typed), taken off its net amount.
namespace BuyItemList {

// Quantity × price, before tax.
double totalNet(const QList<BuyItem> &lines);
// Quantity × tax, before any discount.
double totalTax(const QList<BuyItem> &lines);

// What the discount takes off the net amount: the discount, at most the whole net
// amount (a larger one is refused when saving; meanwhile the totals never turn
// negative).
double discountTaken(const QList<BuyItem> &lines, double discount);

// A purchase's header as its lines, its discount and its payment type make it. The
// purchase entry shows it, the purchase helper stores it (each figure to the cent) and
// refuses a purchase whose own header is off it, and the store's check compares stored
// purchases with it: one computation, so that a figure landing on a half cent rounds
// the same way everywhere. Nothing here is rounded but the "Dual" parts.
struct Header
{
    double net = 0;      // quantity × price, before tax
    double discount = 0; // what the discount takes off the net amount (discountTaken)
    double tax = 0;      // the lines' tax after the discount
    double total = 0;    // net − discount + tax
    double cash = 0;     // the parts the payment type pays (cashPart, ePaymentPart)
    double ePayment = 0;
};
// A discount of 0 is no discount: the tax is the lines' own. Any other discount is
// taken off the net amount and lowers the tax in proportion: the tax is the lines'
// effective rate (tax × 100 ÷ net) on the net amount less what the discount takes
// (none without a net amount).
Header header(const QList<BuyItem> &lines, double discount, const QString &type);

// A new net unit price for the line, its tax following at the line's own rate (tax ×
// 100 / price); a line priced 0 has lost its rate and takes `fallbackRate` (its item's,
// in percent).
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
