#include "services/helpers/purchase_remains.h"

#include "services/helpers/row_stamp.h"
#include "utils/date_time.h"
#include "utils/money.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLeftTolerance = 1e-9;
constexpr double kBoughtPriceTolerance = 1e-6;

bool sameBoughtNames(const BuyItem &a, const BuyItem &b)
{
    return a.name == b.name && a.nameEn.value_or(QString()) == b.nameEn.value_or(QString());
}

double boughtCentsApart(double from, double to)
{
    return double(Money::cents(to) - Money::cents(from)) / 100.0;
}

} // namespace

double PurchaseRemains::Line::left() const
{
    return std::max(0.0, bought - returned);
}

PurchaseRemains::PurchaseRemains(const Buy &purchase, const std::vector<Buy> &earlier) : m_purchase(purchase)
{
    m_lines.reserve(size_t(purchase.items.size()));
    for (const BuyItem &line : purchase.items)
        m_lines.push_back(Line{line.qty, 0});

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
        m_returnedBefore = true;
        m_returnedTotal += std::abs(document->total);
        m_returnedTax += std::abs(document->tax);
        m_returnedDiscount += std::abs(document->discount);
        for (const BuyItem &line : document->items) {
            double left = std::abs(line.qty);
            m_returnedSubtotal += left * line.price;
            for (qsizetype bought : matching(line, false)) {
                if (!(left > kLeftTolerance))
                    break;
                Line &l = m_lines[size_t(bought)];
                const double taken = std::min(left, l.left());
                l.returned += taken;
                left -= taken;
            }
        }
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
    if (strict)
        return !exact.isEmpty() ? exact : !named.isEmpty() ? named : variation;
    QList<qsizetype> out = exact;
    for (const QList<qsizetype> *more : {&named, &variation})
        for (qsizetype i : *more)
            if (!out.contains(i))
                out.append(i);
    return out;
}

std::vector<PurchaseRemains::Take> PurchaseRemains::take(const BuyItem &asked, QHash<qsizetype, double> &taking,
                                                         bool &found, double &uncovered) const
{
    QList<qsizetype> candidates;
    if (asked.id) {
        for (qsizetype i = 0; i < m_purchase.items.size(); ++i)
            if (m_purchase.items[i].id == asked.id)
                candidates = {i};
    }
    if (candidates.isEmpty())
        candidates = matching(asked, true);
    found = !candidates.isEmpty();

    std::vector<Take> out;
    double left = asked.qty > 0 ? asked.qty : 0.0;
    for (qsizetype line : candidates) {
        if (!(left > kLeftTolerance))
            break;
        const double taken = std::min(left, m_lines[size_t(line)].left() - taking.value(line));
        if (!(taken > kLeftTolerance))
            continue;
        out.push_back(Take{line, taken});
        taking[line] += taken;
        left -= taken;
    }
    uncovered = left > kLeftTolerance ? left : 0.0;
    return out;
}

bool PurchaseRemains::takesEverything(const QHash<qsizetype, double> &taking) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].left() - taking.value(qsizetype(i)) > kLeftTolerance)
            return false;
    return true;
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

PurchaseRemains::Amounts PurchaseRemains::amounts(double subtotal, bool everything) const
{
    const Buy &p = m_purchase;
    if (everything)
        return {std::max(0.0, boughtCentsApart(m_returnedTotal, p.total)), std::max(0.0, boughtCentsApart(m_returnedTax, p.tax)),
                std::max(0.0, boughtCentsApart(m_returnedDiscount, p.discount))};
    // The lines' share of the purchase before tax and discount.
    const double net = p.total - p.tax + p.discount;
    const auto share = [&](double part, double lines) { return net > 0 ? part * lines / net : 0.0; };
    const double before = m_returnedSubtotal, after = m_returnedSubtotal + subtotal;
    Amounts out;
    out.tax = boughtCentsApart(share(p.tax, before), share(p.tax, after));
    out.discount = boughtCentsApart(share(p.discount, before), share(p.discount, after));
    const Money::Cents lines = Money::cents(after) - Money::cents(before);
    out.amount = double(lines + Money::cents(out.tax) - Money::cents(out.discount)) / 100.0;
    return out;
}
