#include "services/helpers/purchase_remains.h"

#include "services/helpers/document_support.h"
#include "services/helpers/leftover_cents.h"
#include "services/helpers/row_stamp.h"
#include "utils/date_time.h"
#include "utils/money.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBoughtPriceTolerance = 1e-6;

bool sameBoughtNames(const BuyItem &a, const BuyItem &b)
{
    return a.name == b.name && a.nameEn.value_or(QString()) == b.nameEn.value_or(QString());
}

// The return's lines under its figures, as the store's check reads a purchase document.
Buy returnOf(const QList<BuyItem> &lines, const PurchaseRemains::Amounts &amounts)
{
    Buy document;
    document.items = lines;
    document.total = amounts.amount;
    document.tax = amounts.tax;
    document.discount = amounts.discount;
    return document;
}

// What the lines must come to before the purchase's discount, for the return to come to
// `amounts` after it: a net amount that the discount brings to the amount less its
// tax, and a tax whose share after the discount is the tax.
LeftoverCents::Figures beforeDiscount(const PurchaseRemains::Amounts &amounts)
{
    const double net = amounts.amount - amounts.tax + amounts.discount;
    const bool shared = amounts.discount != 0 && net > 0 && net - amounts.discount > 0;
    const double tax = shared ? amounts.tax * net / (net - amounts.discount) : amounts.tax;
    return {net + tax, tax, std::nullopt};
}

} // namespace

PurchaseRemains::PurchaseRemains(const Buy &purchase, const std::vector<Buy> &earlier) : m_purchase(purchase)
{
    countCharge(purchase.total, purchase.tax, purchase.discount);
    for (const BuyItem &line : purchase.items)
        addLine(line.qty);

    // The returns in the order they were stored.
    std::vector<const Buy *> returns;
    for (const Buy &document : earlier)
        if (document.type == QLatin1String("Return"))
            returns.push_back(&document);
    // Given newest first: oldest first, ties kept in the order they were stored.
    std::reverse(returns.begin(), returns.end());
    std::stable_sort(returns.begin(), returns.end(),
                     [](const Buy *a, const Buy *b) { return a->createdAt < b->createdAt; });
    for (const Buy *document : returns) {
        countReturn(document->total, document->tax, document->discount);
        for (const BuyItem &line : document->items)
            giveBack(matching(line, false), line.qty);
    }
}

QList<qsizetype> PurchaseRemains::matching(const BuyItem &line, bool strict) const
{
    QList<qsizetype> exact, named, variation;
    for (qsizetype i = 0; i < m_purchase.items.size(); ++i) {
        const BuyItem &bought = m_purchase.items[i];
        if (bought.item != line.item || bought.unit != line.unit)
            continue;
        variation.append(i);
        if (!sameBoughtNames(bought, line))
            continue;
        named.append(i);
        if (std::abs(bought.price - line.price) <= kBoughtPriceTolerance && std::abs(bought.tax - line.tax) <= kBoughtPriceTolerance)
            exact.append(i);
    }
    return bestFirst(exact, named, variation, strict);
}

std::vector<PurchaseRemains::Take> PurchaseRemains::take(const BuyItem &asked, QHash<qsizetype, double> &taking,
                                                         bool &found, double &uncovered) const
{
    const std::optional<qsizetype> byId = lineWithId(m_purchase.items, asked);
    const QList<qsizetype> candidates = byId ? QList<qsizetype>{*byId} : matching(asked, true);
    found = !candidates.isEmpty();
    return takeFrom(candidates, asked.qty, taking, uncovered);
}

BuyItem PurchaseRemains::boughtLine(qsizetype line, double qty) const
{
    BuyItem copy = m_purchase.items[line];
    copy.id.reset();
    copy.invoiceId.clear();
    stampRecord(copy);
    copy.qty = qty;
    return copy;
}

PurchaseRemains::Amounts PurchaseRemains::settle(QList<BuyItem> &lines, bool everything) const
{
    if (!everything) {
        double bought = 0, subtotal = 0;
        for (const BuyItem &line : m_purchase.items)
            bought += std::abs(line.qty) * line.price;
        for (const BuyItem &line : lines)
            subtotal += std::abs(line.qty) * line.price;
        Amounts out;
        out.discount = bought > 0 ? std::max(0.0, Money::rounded(std::abs(m_purchase.discount) * subtotal / bought)) : 0.0;
        const Buy document = returnOf(lines, out);
        out.tax = Money::rounded(DocumentSupport::linesTax(document));
        out.amount = Money::rounded(DocumentSupport::linesTotal(document));
        return out;
    }

    Amounts out{refundLeft(), taxLeft(), discountLeft()};
    if (DocumentSupport::linesAddUp(returnOf(lines, out)))
        return out; // the lines already come to it
    std::vector<LeftoverCents::Line> units;
    units.reserve(size_t(lines.size()));
    for (const BuyItem &line : lines) {
        LeftoverCents::Line unit;
        unit.qty = std::abs(line.qty);
        unit.net = line.price;
        unit.tax = line.tax;
        units.push_back(unit);
    }
    // The lines move into the cents of the amount and the tax, each to the point nearest
    // what they come to after the discount.
    const auto settleTo = [&](bool taxToo) {
        const Buy now = returnOf(lines, out);
        const double tax = DocumentSupport::linesTax(now);
        const Amounts aim{LeftoverCents::nearestWithin(DocumentSupport::linesTotal(now), out.amount),
                          taxToo ? LeftoverCents::nearestWithin(tax, out.tax) : tax, out.discount};
        LeftoverCents::settle(units, beforeDiscount(aim), true);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!units[size_t(i)].moved)
                continue;
            lines[i].price = units[size_t(i)].net;
            lines[i].tax = units[size_t(i)].tax;
        }
    };
    settleTo(true);
    // A tax the lines cannot carry (no taxed line is left): the return carries theirs,
    // and its amount is still what is left.
    const double carried = Money::rounded(DocumentSupport::linesTax(returnOf(lines, out)));
    if (Money::cents(carried) != Money::cents(out.tax)) {
        out.tax = carried;
        settleTo(false);
    }
    return out;
}
