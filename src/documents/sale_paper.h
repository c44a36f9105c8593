#pragma once

#include "models/amount_summary.h"

#include <QString>

struct Sell;
struct SellItem;

// What the 80 mm and A4 papers of a sales document print the same way: the signs of
// its figures, its title and the names of its lines.
//
// A stored credit note keeps positive amounts and a return negative ones; the paper
// decides by the type: a return and a credit note give money back and print every
// amount below zero, a debit note above zero, a sale as it is stored.
//
// The rounding line (Sell::rounding: what a return or a note's lines do not come
// to of its header, in whole cents) is never printed as a line: no quantity, unit price
// or rate. The totals block reads it as it reads every line, as the header counts it:
// its price (its net before its discount) in the subtotal, its discount in the discount,
// its tax in the tax, so that the block is the stored header and
//   subtotal - discount + tax = total
// with no row of its own. The tables of lines show it instead, as a "Rounding" row under
// the lines carrying what the printed lines leave of those totals (its own figures, and
// the cents the lines' figures lose each rounded to the cent), so that the tables'
// columns add up by hand to the totals block: on the 80 mm roll its amount with tax
// (rollLines), on the A4 paper its discount, tax and amount (a4Rounding).
namespace SalePaper {

// A return or a credit note.
bool isRefund(const QString &type);
// A credit or debit note: its lines adjust the price of sold lines.
bool isAdjustment(const QString &type);

// The amount with the sign the paper prints for the document's type.
double signedAmount(const QString &type, double amount);
// The discount the paper prints, without its tax and with the paper's sign: the lines'
// discounts times their quantities, which a sale stores with their tax; a document
// whose lines carry none prints the discount it stored, one that stored none prints none.
double netDiscount(const Sell &sell);
// The lines' net sum before that discount, from the stored figures: the total less its
// tax, with the discount added back (the return dialog's subtotal of the sale).
double netSubtotal(const Sell &sell);
// The totals block the paper prints, with the paper's signs: the figures the selling
// screen showed for the document's lines (SellItemList::summary: the subtotal their net
// amount, the discount what makes subtotal - discount + tax = total), where they come
// to the stored total and tax; else the stored figures with the discount netDiscount
// gives.
AmountSummary summary(const Sell &sell);
// The factor that takes a figure as the document stores it to the paper's sign: -1 on a
// credit note (stored above zero, printed below), 1 otherwise. A rounding line's figures
// may have either sign whatever the document's kind: they print with this factor, not
// signedAmount.
double storedToPaper(const QString &type);
// A unit figure (price, price with tax) of a line printed beside its quantity and
// total: the sign that makes quantity times it carry the total's sign (a return's
// quantity is stored below zero, a credit note's price difference above it).
double unitAmount(double unit, double qty, double total);

// The title key of the 80 mm labels for a document of this type that names it
// ("invSaleReturn", "invCreditNote", "invDebitNote"); empty for a sale.
QString titleKey(const QString &type);
// The A4 paper's bilingual title of such a document ("إشعار دائن / Credit Note");
// empty for a sale.
QString a4Title(const QString &type);

// The line's name without the English suffix that adjustment lines stored before
// carried (" (Price Adjustment)").
QString plainName(const QString &name);
// Whether a paper in English can name the line in English: it has an English name (and
// an English unit name when it has a unit).
bool namesInEnglish(const SellItem &line, bool arabic);
// The name a paper prints for the line, in one language. An adjustment line of a note
// reads "X (price adjustment)" with its English names on a paper in English
// (namesInEnglish), else "X (تعديل سعر)" with its stored names; any other line reads its
// stored name. With `unit`, the line's unit name follows in brackets. Each part is
// isolated (U+2068 ... U+2069), so that brackets and words keep their order in a cell
// of either direction.
QString lineName(const SellItem &line, const QString &type, bool arabic, bool unit);
// Whether that name reads right to left: the direction of the cell it is printed in.
bool nameIsRightToLeft(const SellItem &line, const QString &type, bool arabic);

// What the A4 paper prints on one line, with the sign the paper gives the document's
// kind, so that it multiplies out by hand: one unit's price before the line's discount and
// without tax,
//   quantity × price - discount + tax = total.
// The quantity is the stored one (below zero on a return); the price is as it is
// (priceText prints it); the other figures are whole cents: the total is the line's
// amount with tax after its discount, as the totals under the lines add them, and the
// tax the tax after the discount. The discount is what the quantity × price, the tax
// and the total leave; on a line without one the tax is what the total and the quantity
// × price leave (each rounded on its own could be a cent apart).
// A rounding line gives its own figures with the paper's sign (storedToPaper) and no
// quantity or price.
struct LineFigures
{
    double qty = 0;
    double price = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
};
LineFigures lineFigures(const SellItem &line, const QString &type);

// The A4 paper's Rounding row, under the last line on the last page, with the paper's
// signs: what the lines it prints (every line but the rounding line, lineFigures) leave
// of the totals block's discount, tax and total (summary), so that each column adds up
// to it. The row stands on the paper of a document with a rounding line; it prints no
// quantity and no price.
struct RoundingRow
{
    bool shown = false;
    double discount = 0;
    double tax = 0;
    double total = 0;
};
RoundingRow a4Rounding(const Sell &sell);

// What the 80 mm roll prints in its table of lines, with the paper's signs, every amount
// in whole cents, so that it multiplies out and adds up by hand. Its columns carry tax.
// Each line but the rounding line reads its unit price with tax before any discount (the
// price the item sold at, as the selling screen showed it) and the quantity times that
// price as printed:
//   quantity × price = amount.
// The discounts (a line's own and its share of an invoice discount are one figure there,
// as the selling screen's discount field holds them, with their tax) are not shared out
// over the unit prices, which would print them to four decimals, but stand on a row of
// their own under the lines; the rounding line's amount stands on a "Rounding" row under
// them, so that
//   the lines' amounts + the discount row + the rounding row = the total
// as the totals under them print it. The discount row is what the lines' amounts and the
// rounding line leave of the total. On a document without a discount there is no
// discount row, and the rounding row is what the lines' amounts leave of the total: the
// rounding line's amount and the cents the lines' amounts, each rounded to the cent, may
// miss (weighed quantities).
struct RollLine
{
    qsizetype index = 0; // the line's place in the document
    double qty = 0;
    double price = 0;  // as priceText prints it
    double amount = 0; // the quantity × the price as printed, to the cent
};
struct RollLines
{
    QList<RollLine> lines;   // every line but the rounding line, in the document's order
    double discount = 0;     // the discounts row; 0: no row
    double rounding = 0;     // the rounding row
    // A rounding row stands: the document has a rounding line (it carries money or tax,
    // even where its amount with tax is 0.00), or the lines' amounts miss the total.
    bool rounds = false;
};
RollLines rollLines(const Sell &sell);

// A unit price as a paper prints it: two decimals, or up to four when it has more, so
// that the quantity times the printed price gives the line's gross to the cent.
QString priceText(double price);
// The price as priceText prints it.
double printedPrice(double price);

} // namespace SalePaper
