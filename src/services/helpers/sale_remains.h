#pragma once

#include "models/sell.h"

#include <QList>
#include <QString>
#include <utility>
#include <vector>

// What is left of a stored sale after the returns and notes stored against it, taken
// in the order they were stored: for each unit variation sold, the quantity the
// customer kept and one unit's price and tax as the notes left them; and what the
// sale and its notes charged against what was refunded. The sales helper prices
// returns and bounds notes with it; the return and note dialogs show its figures.
//
// A note spreads its adjustment over the units kept when it was made: a note of n
// units by δ on a variation with K units kept moves each kept unit by n × δ / K (δ
// itself when, as the note dialogs make them, n is K). A note line's own discount
// lessens its δ, and its tax in the same proportion.
class SaleRemains
{
public:
    // A line of a sale is named by its item and unit variation.
    using LineKey = std::pair<QString, QString>;
    static LineKey keyOf(const SellItem &line);
    // What a note line moves one unit by: its price less its discount, and its tax
    // on that.
    static double priceMove(const SellItem &noteLine);
    static double taxMove(const SellItem &noteLine);

    struct Variation
    {
        LineKey key;
        QList<qsizetype> lines; // the sold lines of the variation, in the sale's order
        double sold = 0;
        double returned = 0;
        // Added to each unit's price and tax by the notes (below 0 for credit notes).
        double priceChange = 0;
        double taxChange = 0;
        double kept() const;
    };

    SaleRemains(const Sell &sale, const std::vector<Sell> &earlier);

    const Sell &sale() const { return m_sale; }
    // One per unit variation, in the order of their first sold line.
    const std::vector<Variation> &variations() const { return m_variations; }
    const Variation *find(const LineKey &key) const;

    bool returnedBefore() const { return m_returnedBefore; }
    // Some unit of the sale is still with the customer.
    bool anythingKept() const;
    // The sale's total with its debit notes, and what returns and credit notes gave
    // back of it (positive).
    double charged() const { return m_charged; }
    double refunded() const { return m_refunded; }
    // What a return of everything kept refunds, with its tax and discount.
    double refundLeft() const;
    double taxLeft() const { return m_taxLeft; }
    double discountLeft() const { return m_discountLeft; }
    // Refunding `amount` more keeps the refunds within what was charged (cents).
    bool refundFits(double amount) const;

    // A sold line (its index in the sale) with price and tax as the notes left them,
    // with the given quantity and no id.
    SellItem adjustedLine(qsizetype soldLine, double qty) const;
    // One unit of the variation as a return or a note prices it now: its first sold
    // line as adjusted, quantity 1.
    SellItem unitLine(const Variation &variation) const;
    // The line a return of `qty` units of the variation stores.
    SellItem returnLine(const Variation &variation, double qty) const;
    // The lines of a return of everything kept: each sold line with what is left of
    // it (earlier returns count against a variation's lines in their order).
    QList<SellItem> wholeReturnLines() const;
    // Returning these lines (quantities per variation) leaves nothing kept.
    bool takesEverything(const QList<SellItem> &lines) const;

private:
    Sell m_sale;
    std::vector<Variation> m_variations;
    bool m_returnedBefore = false;
    double m_charged = 0;
    double m_refunded = 0;
    double m_taxLeft = 0;
    double m_discountLeft = 0;
};
