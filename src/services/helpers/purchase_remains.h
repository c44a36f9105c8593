#pragma once

#include "models/buy.h"

#include <QHash>
#include <QList>
#include <vector>

// What is left to return of a stored purchase after the returns stored against it:
// for each bought line, the quantity not yet given back, and what the returns took
// of the purchase's amounts. A return takes back bought lines: the lines a dialog
// names by their id, or, without an id, the bought lines with the same content (item,
// unit variation, names, price and tax). Stored returns are matched back to bought
// lines by their content the same way; identical bought lines are interchangeable.
class PurchaseRemains
{
public:
    struct Line
    {
        double bought = 0;
        double returned = 0;
        double left() const;
    };
    // So many units of a bought line (its index in the purchase).
    struct Take
    {
        qsizetype line = 0;
        double qty = 0;
    };
    // A return's amounts, all positive, to the cent.
    struct Amounts
    {
        double amount = 0;
        double tax = 0;
        double discount = 0;
    };

    PurchaseRemains(const Buy &purchase, const std::vector<Buy> &earlier);

    const Buy &purchase() const { return m_purchase; }
    // One per bought line, at the line's index.
    const std::vector<Line> &lines() const { return m_lines; }
    bool returnedBefore() const { return m_returnedBefore; }
    // What the earlier returns refunded together (positive).
    double returnedTotal() const { return m_returnedTotal; }

    // The bought lines a line given for a return takes back: the bought line with its
    // id; without one, the bought lines with its content (item, unit, names, price and
    // tax; failing that item, unit and names; failing that item and unit), each within
    // what `taking` (this return's earlier lines, added to) leaves of it. `found`
    // tells whether any bought line matched; `uncovered` gets the quantity no match
    // had left.
    std::vector<Take> take(const BuyItem &asked, QHash<qsizetype, double> &taking, bool &found,
                           double &uncovered) const;
    // The takes leave nothing of the purchase to return.
    bool takesEverything(const QHash<qsizetype, double> &taking) const;
    // A bought line with the given quantity, under no id and no purchase.
    BuyItem boughtLine(qsizetype line, double qty) const;

    // What a return of lines worth `subtotal` (quantity × price) takes back: its
    // share of the purchase's tax and discount, each rounded as a running sum over the
    // purchase's returns (the cents after less the cents before), so that the returns
    // of a purchase add up to it; a return of everything left takes exactly what the
    // earlier returns left.
    Amounts amounts(double subtotal, bool everything) const;

private:
    QList<qsizetype> matching(const BuyItem &line, bool strict) const;

    Buy m_purchase;
    std::vector<Line> m_lines;
    bool m_returnedBefore = false;
    double m_returnedTotal = 0;
    double m_returnedTax = 0;
    double m_returnedDiscount = 0;
    double m_returnedSubtotal = 0; // the earlier returns' lines, quantity × price
};
