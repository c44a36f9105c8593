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

    // What a return of these lines takes back, to the cent, as its lines come to: their
    // share of the purchase's discount (the part of the bought lines' quantity × price
    // they are), their tax less that discount's share of it, and their quantity × price
    // less the discount with that tax. A return of everything left takes exactly what
    // the earlier returns left of the purchase's total, tax and discount: its line of
    // largest quantity × price (the last of equals) takes in its price and tax the cents
    // the earlier roundings left over, so that its lines come to it as well.
    Amounts settle(QList<BuyItem> &lines, bool everything) const;

private:
    QList<qsizetype> matching(const BuyItem &line, bool strict) const;

    Buy m_purchase;
    std::vector<Line> m_lines;
    bool m_returnedBefore = false;
    double m_returnedTotal = 0;
    double m_returnedTax = 0;
    double m_returnedDiscount = 0;
};
