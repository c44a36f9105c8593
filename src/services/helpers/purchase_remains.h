#pragma once

#include "models/buy.h"
#include "services/helpers/document_remains.h"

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

    // What a return of these lines (quantities above 0) takes back, to the cent: the
    // return of everything left takes exactly what the earlier returns left of the
    // purchase's total, tax and discount; any other what its units were paid, none above
    // what is left: their share of the purchase's discount (the part of the bought lines'
    // quantity × price they are), their tax lowered by the discount as the purchase's was,
    // and their quantity × price less that share with that tax. The lines keep the figures
    // they were bought at, with their share of the discount to the cent
    // (BuyItemList::exactHeader): where they do not come to what is given back, a rounding
    // line appended to them carries the difference (outside the discount's share).
    Settlement settle(const QList<BuyItem> &lines, std::optional<BuyItem> &rounding, bool everything) const;

private:
    // A document's figures as its lines and its discount make them, exactly, positive.
    static Exact exactOf(const Buy &document);
    QList<qsizetype> matching(const BuyItem &line, bool strict) const;

    Buy m_purchase;
    // The returns stored with a share of the purchase's discount.
    int m_discountShares = 0;
    // The bought lines of each item, in the purchase's order.
    QHash<QString, QList<qsizetype>> m_linesOfItem;
};
