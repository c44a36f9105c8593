#pragma once

#include <QString>

struct Sell;
struct SellItem;

// What the 80 mm and A4 papers of a sales document print the same way: the signs of
// its figures, its title and the names of its lines.
//
// A stored credit note keeps positive amounts and a return negative ones; the paper
// decides by the type: a return and a credit note give money back and print every
// amount below zero, a debit note above zero, a sale as it is stored.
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
// The name a paper prints for the line: an adjustment line reads "X (price adjustment)"
// with the words in the paper's language ("X (تعديل سعر)" in Arabic); with `unit`, the
// line's unit name follows in brackets. Each part is isolated (U+2068 ... U+2069), so
// an English name inside Arabic words, or the other way round, keeps its order and its
// brackets.
QString lineName(const SellItem &line, const QString &type, bool arabic, bool unit);
// Whether the line's name reads right to left (its first strong letter): the direction
// of the cell it is printed in.
bool nameIsRightToLeft(const SellItem &line);

} // namespace SalePaper
