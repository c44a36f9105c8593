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
    // purchase's total, tax and discount; any other its lines' share of the purchase's
    // discount (the part of the bought lines' quantity × price they are), their tax less
    // that discount's share of it, and their quantity × price less the discount with
    // that tax (BuyItemList::exactHeader), none above what is left. The lines keep the
    // figures they were bought at: where they do not come to it, a rounding line appended
    // to them carries the difference (outside the discount's share).
    Settlement settle(QList<BuyItem> &lines, bool everything) const;

private:
    // A document's figures as its lines and its discount make them, exactly, positive.
    static Exact exactOf(const Buy &document);
    QList<qsizetype> matching(const BuyItem &line, bool strict) const;

    Buy m_purchase;
    // The bought lines of each item, in the purchase's order.
    QHash<QString, QList<qsizetype>> m_linesOfItem;
};
