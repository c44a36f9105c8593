#pragma once

#include "models/buy.h"
#include "services/helpers/document_remains.h"
#include "services/helpers/leftover_cents.h"

#include <QHash>
#include <QList>
#include <vector>

// What is left to return of a stored purchase after the returns stored against it
// (DocumentRemains, as a sale's): for each bought line, the quantity not yet given
// back, and what the returns took of the purchase's amounts. A return takes back
// bought lines: the lines a dialog names by their id, or, without an id, the bought
// lines with the same content (item, unit variation, names, price and tax). Stored
// returns are matched back to bought lines by their content the same way; identical
// bought lines are interchangeable.
class PurchaseRemains : public DocumentRemains
{
public:
    // A return's amounts, all positive, to the cent.
    struct Amounts
    {
        double amount = 0;
        double tax = 0;
        double discount = 0;
        // What the return carries before its tax and discount, to the cent.
        double subtotal() const;
    };

    PurchaseRemains(const Buy &purchase, const std::vector<Buy> &earlier);

    const Buy &purchase() const { return m_purchase; }
    // What the earlier returns refunded together (positive).
    double returnedTotal() const { return refunded(); }

    // The bought lines a line given for a return takes back: the bought line with its
    // id; without one, the bought lines with its content (item, unit, names, price and
    // tax; failing that item, unit and names; failing that item and unit), each within
    // what `taking` (this return's earlier lines, added to) leaves of it. `found`
    // tells whether any bought line matched; `uncovered` gets the quantity no match
    // had left (thousandths).
    std::vector<Take> take(const BuyItem &asked, Taking &taking, bool &found, qint64 &uncovered) const;
    // A bought line with the given quantity, under no id and no purchase.
    BuyItem boughtLine(qsizetype line, double qty) const;

    // What a return of these lines takes back, to the cent, as its lines come to: their
    // share of the purchase's discount (the part of the bought lines' quantity × price
    // they are), their tax less that discount's share of it, and their quantity × price
    // less the discount with that tax. A return of everything left takes exactly what
    // the earlier returns left of the purchase's total, tax and discount: its lines take
    // the cents the earlier roundings left over, as LeftoverCents places them (the
    // purchase's discount taken off their net amount and its share off their tax).
    // Where no line can carry the tax left (no taxed line is left), the return carries
    // the tax its lines carry and its amount stays what is left.
    Amounts settle(QList<BuyItem> &lines, bool everything) const;
    // What that settlement is asked for: the lines' figures and what they must come to
    // (so that a check from outside can ask the same).
    static std::vector<LeftoverCents::Line> settlementLines(const QList<BuyItem> &lines);
    LeftoverCents::Target settlementTarget(const std::vector<LeftoverCents::Line> &lines, bool everything) const;

private:
    QList<qsizetype> matching(const BuyItem &line, bool strict) const;

    Buy m_purchase;
};
