#pragma once

#include "models/sell.h"
#include "services/helpers/document_remains.h"

#include <QHash>
#include <QList>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// What is left of a stored sale after the returns and notes stored against it, taken
// in the order they were stored: for each sold line, the quantity the customer kept (in
// whole thousandths) and one unit's price and tax as the notes left them (exact, in
// billionths); and what the sale and its
// notes charged against what was refunded (DocumentRemains, as a purchase's). The sales
// helper prices returns and bounds notes with it; the return and note dialogs show its
// figures.
//
// A return takes back sold lines: the lines a dialog names by their id, or, without an
// id, the sold lines with the same content. Stored returns are matched back to sold
// lines by their content (item, unit variation, names, discount, and the price as the
// notes left it then); identical sold lines are interchangeable.
//
// A note adjusts a product of the sale: the sold lines of one item and unit variation
// under the same names (two services chosen under one item are two products). It
// spreads its adjustment over the product's units kept when it was made: a note of n
// units by δ on a product with K units kept moves each kept unit by n × δ / K, rounded
// once to the billionth (δ itself when, as the note dialogs make them, n is K). A note
// line's own discount lessens its δ, and its tax in the same proportion.
//
// A note's tax is its move at the rate of the sold line it adjusts (PriceNote), and its
// move is then the line's own: a returned line is the sold line with the moves at its
// rate in its price and tax. A note stored at another rate (by an older version, or
// another device) moves the kept units by a price at its own rate: the units are
// returned with it on a line of their own (moveLines), so that they give back what they
// were paid, each part at its rate, and the sold line's discount keeps the sold line's
// rate.
class SaleRemains : public DocumentRemains
{
public:
    // What a note line moves one unit by, exact: its price less its discount, and its
    // tax on that (its tax × (price − discount) ÷ price, rounded once).
    static FineAmount::Fine priceMove(const SellItem &noteLine);
    static FineAmount::Fine taxMove(const SellItem &noteLine);
    // A name as the sold line carried it: adjustment lines were once stored with
    // " (Price Adjustment)" after it.
    static QString soldName(const QString &name);

    // What the notes moved each kept unit by (below 0 for credit notes): its price and its
    // tax, exact.
    struct Move
    {
        FineAmount::Fine price = 0;
        FineAmount::Fine tax = 0;
    };
    struct Product
    {
        QString item;
        QString unit;
        QString name;
        QString nameEn;
        QList<qsizetype> lines; // its sold lines, in the sale's order
        // The notes' moves of each kept unit, by the rate each note was stored at (its line's
        // rate in hundredths of a percent, SellItem::rateSteps).
        std::map<int, Move> moves;
    };
    SaleRemains(const Sell &sale, const std::vector<Sell> &earlier);

    const Sell &sale() const { return m_sale; }
    // In the order of their first sold line.
    const std::vector<Product> &products() const { return m_products; }
    // The units of the product the customer kept, in thousandths.
    qint64 kept(size_t product) const;

    // The products a note line adjusts: the one it names (item, unit variation and
    // names), else every product of its item and unit variation; none when the sale has
    // no such variation. A stored note made when notes adjusted a whole unit variation
    // names one product but carries more than it kept: `stored` reads such a note as
    // adjusting the whole variation.
    std::vector<size_t> productsAdjustedBy(const SellItem &noteLine, bool stored = false) const;

    // The sold lines a line given for a return takes back: the sold line with its id;
    // without one, the sold lines with its content (item, unit, names, discount and the
    // price as sold or as the notes left it; failing that item, unit and names;
    // failing that item and unit), in the sale's order, each within what `taking`
    // (this return's earlier lines, added to) leaves of it. `found` tells whether any
    // sold line matched; `uncovered` gets the quantity that no match kept.
    std::vector<Take> take(const SellItem &asked, Taking &taking, bool &found, qint64 &uncovered) const;

    // How many units of a sold line (its index in the sale) a return may still take: what
    // is kept of it, and never more than the refund that remains buys of its units (their
    // price with tax as the notes left them, returnedLines), cut down to a thousandth of a
    // unit, exactly; never below 0.
    double returnable(qsizetype soldLine) const;
    // The sale's lines' values with its debit notes' lines, less its credit notes' and
    // returns' lines, to the billionth: what the customer still holds.
    FineAmount::Fine value() const { return held().value; }
    // A line's total with tax after its discount, for its quantity taken positive, to
    // the billionth (SellItem::figures).
    static FineAmount::Fine fineValue(const SellItem &line);
    static FineAmount::Fine fineValue(const QList<SellItem> &lines);
    // A refund of these lines leaves nothing of what the customer holds: less than half
    // a cent either way.
    bool leavesNothing(const QList<SellItem> &lines) const;
    // What a refund of these lines gives back: their value to the cent, or, when it
    // leaves nothing, exactly what is left of the sale (refundLeft), so that the refunds
    // of a sale end at what it and its debit notes charged. What a charge adds: its
    // lines to the cent.
    double refundOf(const QList<SellItem> &lines) const;
    static double chargeOf(const QList<SellItem> &lines);
    // A credit note of `amount` (with tax) stays within what the sale and its debit
    // notes charged, compared in cents: a sum of line totals may pass the stored total
    // by less than half a cent through rounding alone. An amount that is not a finite
    // number never fits. What earlier returns and notes gave back is not counted here
    // (SalesHelper::validateCreditNote counts it).
    bool creditFits(double amount) const;
    // A refund's figures as its lines come to them, exactly (SellItemList::sums):
    // positive for lines of quantities above 0.
    static Exact own(const QList<SellItem> &lines);
    // What a refund of these lines (a return's or a credit note's, quantities above 0)
    // gives back (DocumentRemains::settled) and, where they do not come to it, the
    // rounding line appended to them that carries the difference. The lines keep their
    // figures.
    Settlement settle(const QList<SellItem> &lines, std::optional<SellItem> &rounding, bool ends, bool everyUnit,
                      bool ownDiscount) const;
    // A stored line's figures, positive whatever its quantity's sign.
    static Exact heldOf(const SellItem &line);

    // A sold line (its index in the sale) with price and tax as the notes at its rate left
    // them (the sold figures themselves where no note moved them), with the given
    // quantity, no id and no invoice.
    SellItem adjustedLine(qsizetype soldLine, double qty) const;
    // The lines that carry the moves of the notes at other rates than the sold line's, for
    // so many of its units: the product's item, unit and names, the move's price at its
    // rate and its tax at that rate (SellItem::taxAt), no discount, marked
    // (PriceNote::kMoveMark);
    // none where no such note moved it.
    QList<SellItem> moveLines(qsizetype soldLine, double qty) const;
    // What a return of so many units of a sold line stores: its adjusted line, then its
    // move lines.
    QList<SellItem> returnedLines(qsizetype soldLine, double qty) const;
    // One unit of a sold line as it is kept: the line as adjusted, quantity 1, its price
    // and tax with the moves of the notes at other rates too.
    SellItem keptUnit(qsizetype soldLine) const;
    // One unit of the product as a note prices it now: its first sold line's keptUnit.
    SellItem unitLine(const Product &product) const { return keptUnit(product.lines.front()); }
    // One unit of a sold line as it is kept, exact: its price after its discount and its
    // tax after its discount, each with every note's move (returnedLines).
    struct UnitFigures
    {
        FineAmount::Fine price = 0;
        FineAmount::Fine tax = 0;
    };
    UnitFigures unitFigures(qsizetype soldLine) const;
    // The amount with tax so many units of a sold line were paid, as they are returned
    // (returnedLines), written as a double for display.
    double returnedValue(qsizetype soldLine, double qty) const;
    // The lines of a return of everything kept: each sold line with what is left of it.
    QList<SellItem> wholeReturnLines() const;

private:
    // The sold lines that carry the content of a line, best matches first; `strict`
    // keeps only the best kind of match there is.
    QList<qsizetype> matching(const SellItem &line, bool strict) const;
    void applyNote(const SellItem &noteLine, int sign);
    // The moves of the notes at the sold line's rate, where its price and tax can carry
    // them and keep its rate.
    std::optional<Move> folded(qsizetype soldLine) const;

    Sell m_sale;
    std::vector<Product> m_products;
    std::vector<size_t> m_productOf; // each sold line's product
    // The sold lines and the products of each item, in the sale's order.
    QHash<QString, QList<qsizetype>> m_linesOfItem;
    QHash<QString, std::vector<size_t>> m_productsOfItem;
};
