#include "services/helpers/purchase_remains.h"

#include "services/helpers/document_support.h"
#include "models/buy_item_list.h"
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

} // namespace

DocumentRemains::Exact PurchaseRemains::exactOf(const Buy &document)
{
    // A return's lines are stored above zero and its figures below.
    QList<BuyItem> lines = document.lines();
    for (BuyItem &line : lines)
        line.qty = std::abs(line.qty);
    const BuyItemList::Exact e = BuyItemList::exactHeader(lines, FineAmount::of(std::abs(document.discount)));
    return Exact{e.total, e.tax, e.discount};
}

PurchaseRemains::PurchaseRemains(const Buy &purchase, const std::vector<Buy> &earlier) : m_purchase(purchase)
{
    indexIds(purchase.items);
    countCharge(purchase.total, purchase.tax, purchase.discount);
    for (qsizetype i = 0; i < purchase.items.size(); ++i) {
        addLine(purchase.items[i].qty);
        m_linesOfItem[purchase.items[i].item].append(i);
        historyBound().addLine(0);
    }

    try {
        hold(exactOf(purchase), 1);
    } catch (const FineAmount::OutOfRange &) {
        // Lines no document takes: the purchase's returns are refused for them.
    }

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
        // A share of the purchase's discount, taken back to the cent.
        if (Money::cents(document->discount) != 0)
            ++m_discountShares;
        try {
            hold(exactOf(*document), -1);
        } catch (const FineAmount::OutOfRange &) {
            // Lines no document takes: what is left is refused for them.
        }
        // Its rounding line is money only, held with its figures above: no unit.
        for (const BuyItem &line : document->items) {
            historyBound().addLine(0);
            giveBack(matching(line, false), line.qty);
        }
    }
}

QList<qsizetype> PurchaseRemains::matching(const BuyItem &line, bool strict) const
{
    QList<qsizetype> exact, named, variation;
    for (qsizetype i : m_linesOfItem.value(line.item)) {
        const BuyItem &bought = m_purchase.items[i];
        if (bought.unit != line.unit)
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

std::vector<PurchaseRemains::Take> PurchaseRemains::take(const BuyItem &asked, Taking &taking, bool &found,
                                                         qint64 &uncovered) const
{
    const std::optional<qsizetype> byId = lineWithId(asked);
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

DocumentRemains::Settlement PurchaseRemains::settle(const QList<BuyItem> &lines, std::optional<BuyItem> &rounding,
                                                    bool everything) const
{
    // The lines' own figures, exactly: their net amount and their tax before the discount.
    FineAmount::Fine net = 0, tax = 0;
    for (const BuyItem &line : lines) {
        const BuyItem::Figures f = line.figures();
        net += f.net < 0 ? -f.net : f.net;
        tax += f.tax < 0 ? -f.tax : f.tax;
    }
    // What they were paid: their net amount less their share of the purchase's discount
    // (the part of the bought lines' net amount they are), and their tax lowered as the
    // discount lowered the purchase's. The return of the rest gives back what is left.
    Exact paid{net + tax, tax, 0};
    Money::Cents discount = left().discount;
    const FineAmount::Fine whole = FineAmount::ofCents(Money::cents(std::abs(m_purchase.discount)));
    if (!everything && whole != 0) {
        FineAmount::Fine bought = 0;
        for (const BuyItem &line : m_purchase.items)
            bought += FineAmount::line(qAbs(FineAmount::thousandths(line.qty)), line.price);
        if (bought > 0) {
            const FineAmount::Fine cut = std::min(whole, bought);
            paid.discount = FineAmount::share(cut, net, bought);
            paid.tax = FineAmount::share(tax, bought - cut, bought);
            paid.value = net - paid.discount + paid.tax;
        }
        discount = std::clamp<Money::Cents>(FineAmount::cents(paid.discount), 0, discount);
    }
    // The lines keep the figures they were bought at, with the discount they take back to
    // the cent: where they do not come to what is given back, the rounding line carries
    // the difference.
    const BuyItemList::Exact exact = BuyItemList::exactHeader(lines, FineAmount::ofCents(discount));
    const Exact own{exact.total, exact.tax, FineAmount::ofCents(discount)};
    RoundingLine::Bound named;
    for (qsizetype i = 0; i < lines.size(); ++i)
        named.addLine(0);
    // Each return's share of the discount to the cent moves what these lines come to.
    if (whole != 0)
        for (int share = m_discountShares + (everything ? 0 : 1); share > 0; --share)
            named.addDiscountShare(net, tax);
    const Refund refund = everything ? settled(own.cents(), true, true) : settled(paid.cents(), false, false);
    const Settlement out = settlement(own, Refund{refund.value, refund.tax, discount}, named);
    rounding.reset();
    if (!out.rounding.isZero())
        rounding = RoundingLine::purchaseLine(out.rounding);
    return out;
}
