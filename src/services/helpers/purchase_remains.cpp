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

PurchaseRemains::Amounts PurchaseRemains::settle(QList<BuyItem> &lines, bool everything) const
{
    const Buy &p = m_purchase;
    double subtotal = 0, rawTax = 0;
    for (const BuyItem &line : lines) {
        subtotal += std::abs(line.qty) * line.price;
        rawTax += std::abs(line.qty) * line.tax;
    }
    // The tax of lines worth `net` before a discount of `discount`, as the purchase
    // entry works it out: their tax less the discount's share of it.
    const auto taxAfter = [](double tax, double net, double discount) {
        return discount != 0 && net > 0 ? tax * (net - discount) / net : tax;
    };

    if (!everything) {
        double bought = 0;
        for (const BuyItem &line : p.items)
            bought += std::abs(line.qty) * line.price;
        Amounts out;
        out.discount = bought > 0 ? std::max(0.0, Money::rounded(std::abs(p.discount) * subtotal / bought)) : 0.0;
        const double tax = taxAfter(rawTax, subtotal, out.discount);
        out.tax = Money::rounded(tax);
        out.amount = Money::rounded(subtotal - out.discount + tax);
        return out;
    }

    Amounts out{std::max(0.0, boughtCentsApart(m_returnedTotal, p.total)),
                std::max(0.0, boughtCentsApart(m_returnedTax, p.tax)),
                std::max(0.0, boughtCentsApart(m_returnedDiscount, p.discount))};
    const double tax = taxAfter(rawTax, subtotal, out.discount);
    if (Money::cents(subtotal - out.discount + tax) == Money::cents(out.amount) && Money::cents(tax) == Money::cents(out.tax))
        return out; // the lines already come to it
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].qty != 0
            && (at < 0 || std::abs(lines[i].qty) * lines[i].price >= std::abs(lines[at].qty) * lines[at].price))
            at = i;
    // What the lines must come to before the discount, and their tax before it.
    const double net = out.amount - out.tax + out.discount;
    if (at < 0 || !(net - out.discount > 0))
        return out;
    const double taxBefore = out.discount != 0 ? out.tax * net / (net - out.discount) : out.tax;
    BuyItem &line = lines[at];
    const double qty = std::abs(line.qty);
    line.price = (net - (subtotal - qty * line.price)) / qty;
    line.tax = (taxBefore - (rawTax - qty * line.tax)) / qty;
    return out;
}
