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
    QList<BuyItem> lines = document.items;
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
    }

    try {
        const Exact own = exactOf(purchase);
        countApart(own, purchase.total, purchase.tax, purchase.discount);
        hold(own, 1);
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
        try {
            hold(exactOf(*document), -1);
        } catch (const FineAmount::OutOfRange &) {
            // Lines no document takes: what is left is refused for them.
        }
        for (const BuyItem &line : document->items)
            if (!line.isRounding())
                giveBack(matching(line, false), line.qty);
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

DocumentRemains::Settlement PurchaseRemains::settle(QList<BuyItem> &lines, bool everything) const
{
    // The discount it takes back: what is left of it for the return of the rest, else
    // the lines' share of the purchase's (the part of the bought lines' quantity × price
    // they are), to the cent, never more than is left.
    Money::Cents discount = left().discount;
    if (!everything) {
        FineAmount::Fine bought = 0, subtotal = 0;
        for (const BuyItem &line : m_purchase.items)
            bought += FineAmount::line(qAbs(FineAmount::thousandths(line.qty)), line.price);
        for (const BuyItem &line : lines)
            subtotal += FineAmount::line(qAbs(FineAmount::thousandths(line.qty)), line.price);
        const FineAmount::Fine whole = FineAmount::ofCents(Money::cents(std::abs(m_purchase.discount)));
        const Money::Cents share = bought > 0 ? FineAmount::cents(FineAmount::share(whole, subtotal, bought)) : 0;
        discount = std::clamp<Money::Cents>(share, 0, discount);
    }
    const BuyItemList::Exact exact = BuyItemList::exactHeader(lines, FineAmount::ofCents(discount));
    const Exact own{exact.total, exact.tax, FineAmount::ofCents(discount)};
    // What everything left comes to at the bought figures, with the discount left.
    Exact kept = own;
    if (!everything) {
        QList<BuyItem> all;
        for (size_t i = 0; i < this->lines().size(); ++i)
            if (this->lines()[i].left() > 0)
                all.append(boughtLine(qsizetype(i), FineAmount::quantity(this->lines()[i].left())));
        const BuyItemList::Exact whole = BuyItemList::exactHeader(all, FineAmount::ofCents(left().discount));
        kept = Exact{whole.total, whole.tax, whole.discount};
    }
    const Settlement out = settlement(own, settled(own.cents(), everything, everything), everything, kept);
    if (!out.rounding.isZero())
        lines.append(RoundingLine::purchaseLine(out.rounding));
    return out;
}
