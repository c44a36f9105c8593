#include "services/helpers/purchase_remains.h"

#include "services/helpers/document_support.h"
#include "services/helpers/leftover_cents.h"
#include "services/helpers/row_stamp.h"
#include "utils/date_time.h"
#include "utils/money.h"

#include <algorithm>
#include <cmath>

double PurchaseRemains::Amounts::subtotal() const
{
    return Money::rounded(amount - tax + discount);
}

namespace {

constexpr double kBoughtPriceTolerance = 1e-6;

bool sameBoughtNames(const BuyItem &a, const BuyItem &b)
{
    return a.name == b.name && a.nameEn.value_or(QString()) == b.nameEn.value_or(QString());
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

std::vector<PurchaseRemains::Take> PurchaseRemains::take(const BuyItem &asked, Taking &taking, bool &found,
                                                         qint64 &uncovered) const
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

std::vector<LeftoverCents::Line> PurchaseRemains::settlementLines(const QList<BuyItem> &lines)
{
    std::vector<LeftoverCents::Line> figures;
    figures.reserve(size_t(lines.size()));
    for (const BuyItem &line : lines) {
        LeftoverCents::Line f;
        f.thousandths = qAbs(FineAmount::thousandths(line.qty));
        f.price = FineAmount::of(line.price);
        f.tax = FineAmount::of(line.tax);
        figures.push_back(f);
    }
    return figures;
}

LeftoverCents::Target PurchaseRemains::settlementTarget(const std::vector<LeftoverCents::Line> &figures,
                                                        bool everything) const
{
    LeftoverCents::Target target;
    if (everything) {
        target.value = Money::cents(refundLeft());
        target.tax = Money::cents(taxLeft());
        target.documentDiscount = FineAmount::ofCents(Money::cents(discountLeft()));
        return target;
    }
    // The lines' share of the purchase's discount: the part of the bought lines'
    // quantity × price they are, to the cent.
    FineAmount::Fine bought = 0, subtotal = 0;
    for (const BuyItem &line : m_purchase.items)
        bought += FineAmount::line(qAbs(FineAmount::thousandths(line.qty)), line.price);
    for (const LeftoverCents::Line &f : figures)
        subtotal += f.net();
    const FineAmount::Fine discount = FineAmount::ofCents(Money::cents(std::abs(m_purchase.discount)));
    const Money::Cents share = bought > 0 ? FineAmount::cents(FineAmount::share(discount, subtotal, bought)) : 0;
    target.documentDiscount = FineAmount::ofCents(std::max<Money::Cents>(0, share));
    const LeftoverCents::Sums own = LeftoverCents::sums(figures, target.documentDiscount);
    target.value = FineAmount::cents(own.value);
    target.tax = FineAmount::cents(own.tax);
    return target;
}

PurchaseRemains::Amounts PurchaseRemains::settle(QList<BuyItem> &lines, bool everything) const
{
    std::vector<LeftoverCents::Line> figures = settlementLines(lines);
    const LeftoverCents::Target target = settlementTarget(figures, everything);
    Amounts out;
    if (everything)
        out = Amounts{refundLeft(), taxLeft(), discountLeft()};
    else
        out.discount = double(FineAmount::cents(target.documentDiscount)) / 100.0;
    const LeftoverCents::Outcome outcome = LeftoverCents::settle(figures, target);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LeftoverCents::Line &f = figures[size_t(i)];
        if (!f.moved)
            continue;
        lines[i].price = FineAmount::toDouble(f.price);
        lines[i].tax = FineAmount::toDouble(f.tax);
    }
    const LeftoverCents::Sums now = LeftoverCents::sums(figures, target.documentDiscount);
    if (!everything) {
        out.amount = double(target.value) / 100.0;
        out.tax = double(*target.tax) / 100.0;
    } else if (outcome.taxKept) {
        // A tax the lines cannot carry (no taxed line is left): the return carries
        // theirs, and its amount is still what is left.
        out.tax = double(FineAmount::cents(now.tax)) / 100.0;
    }
    return out;
}
