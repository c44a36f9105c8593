#pragma once

#include <QList>

struct Buy;

// What the 80 mm and A4 papers of a purchase or a purchase return print on their lines,
// with the paper's signs and every amount in whole cents, so that the tables multiply out
// and add up by hand.
//
// A return brings money back: its header is stored below zero and its lines above; the
// paper prints its quantities and amounts below zero and each line's unit price as it was
// bought (the sale papers' rule for a return: quantity × price = amount, the minus sign
// on the quantity and the amounts, none on a price).
//
// The rounding line (Buy::rounding) is never printed as a line. The totals block
// prints the stored header, where the rounding line counts as any line does (its price in
// the net before the discount, its tax in the tax; it takes no share of the discount);
// the tables show it as a "Rounding" row under the lines carrying what the printed lines
// leave of those totals.
namespace PurchasePaper {

// -1 on a return, 1 otherwise: a line's stored quantity and amounts times it are the
// paper's.
double lineSign(const Buy &buy);
// The header's amount with the paper's sign (a return's below zero).
double signedAmount(const Buy &buy, double amount);

struct Line
{
    qsizetype index = 0; // the line's place in the purchase
    double qty = 0;      // with the paper's sign
    double price = 0;    // as SalePaper::priceText prints it, never below zero
    double amount = 0;   // qty × price as printed, to the cent
};
struct Lines
{
    QList<Line> lines;   // every line but the rounding line, in the purchase's order
    double discount = 0; // the discount row; 0: no row
    double rounding = 0; // the rounding row
    bool rounds = false; // a rounding row stands
};

// The 80 mm roll: each line's unit price with tax and its amount with tax, then the
// purchase's discount with its share of tax, what the lines and the rounding line leave
// of the total, and the rounding line's amount with tax, so that
//   the lines' amounts + the discount row + the rounding row = the total.
// Without a discount the rounding row is what the lines' amounts leave of the total (the
// rounding line's amount and the cents the lines lose each rounded to the cent); a row
// of 0.00 stands only for a rounding line (one that carries tax and no amount with it).
Lines rollLines(const Buy &buy);
// The A4 paper: each line's net unit price and net amount, then a Rounding row (on the
// paper of a purchase with a rounding line) of what the lines leave of the net amount
// before the discount, total + discount - tax, so that its column adds up to it.
Lines a4Lines(const Buy &buy);

} // namespace PurchasePaper
