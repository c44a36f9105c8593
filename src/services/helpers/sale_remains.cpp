#include "services/helpers/sale_remains.h"

#include "services/helpers/document_support.h"
#include "utils/date_time.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// Sums of quantities compared with each other: a difference below this is noise.
constexpr double kKeptTolerance = 1e-9;

} // namespace

SaleRemains::LineKey SaleRemains::keyOf(const SellItem &line)
{
    return {line.item, line.unit};
}

double SaleRemains::priceMove(const SellItem &noteLine)
{
    return noteLine.price - noteLine.discount;
}

double SaleRemains::taxMove(const SellItem &noteLine)
{
    if (noteLine.discount == 0 || !(noteLine.price != 0))
        return noteLine.tax;
    return noteLine.tax * (noteLine.price - noteLine.discount) / noteLine.price;
}

double SaleRemains::Variation::kept() const
{
    return std::max(0.0, sold - returned);
}

SaleRemains::SaleRemains(const Sell &sale, const std::vector<Sell> &earlier)
    : m_sale(sale), m_charged(sale.total), m_taxLeft(sale.tax), m_discountLeft(sale.discount)
{
    QHash<LineKey, size_t> index;
    for (qsizetype i = 0; i < sale.items.size(); ++i) {
        const SellItem &line = sale.items[i];
        const LineKey key = keyOf(line);
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, m_variations.size());
            m_variations.push_back(Variation{key, {}, 0, 0, 0, 0});
        }
        Variation &v = m_variations[*it];
        v.lines.append(i);
        v.sold += line.qty;
    }

    for (const Sell &document : earlier) {
        const bool isReturn = document.type == QLatin1String("Return");
        const bool credit = document.type == QLatin1String("CreditNote");
        const bool debit = document.type == QLatin1String("DebitNote");
        if (isReturn) {
            m_returnedBefore = true;
            m_refunded += std::abs(document.total);
            m_taxLeft -= std::abs(document.tax);
            m_discountLeft -= std::abs(document.discount);
        } else if (credit) {
            m_refunded += std::abs(document.total);
            m_taxLeft -= document.tax;
        } else if (debit) {
            m_charged += document.total;
            m_taxLeft += document.tax;
        } else {
            continue;
        }

        // A note's lines are applied against the quantities kept before the note.
        QHash<size_t, double> keptBefore;
        for (const SellItem &line : document.items) {
            const auto it = index.constFind(keyOf(line));
            if (it == index.cend())
                continue;
            Variation &v = m_variations[*it];
            if (isReturn) {
                v.returned += std::abs(line.qty);
                continue;
            }
            if (!keptBefore.contains(*it))
                keptBefore.insert(*it, v.kept());
            const double kept = keptBefore.value(*it);
            if (!(kept > kKeptTolerance))
                continue;
            const double share = line.qty / kept;
            const double sign = credit ? -1.0 : 1.0;
            v.priceChange += sign * priceMove(line) * share;
            v.taxChange += sign * taxMove(line) * share;
        }
    }
}

const SaleRemains::Variation *SaleRemains::find(const LineKey &key) const
{
    for (const Variation &v : m_variations)
        if (v.key == key)
            return &v;
    return nullptr;
}

bool SaleRemains::anythingKept() const
{
    return std::any_of(m_variations.begin(), m_variations.end(),
                       [](const Variation &v) { return v.kept() > kKeptTolerance; });
}

double SaleRemains::refundLeft() const
{
    // Less than half a cent left is what adding the documents up leaves behind.
    const double left = m_charged - m_refunded;
    return DocumentSupport::cents(left) > 0 ? left : 0.0;
}

bool SaleRemains::refundFits(double amount) const
{
    // The sum is rounded once: a return of everything kept then always fits exactly.
    return DocumentSupport::cents(m_refunded + amount) <= DocumentSupport::cents(m_charged);
}

SellItem SaleRemains::unitLine(const Variation &variation) const
{
    return returnLine(variation, 1);
}

SellItem SaleRemains::adjustedLine(qsizetype soldLine, double qty) const
{
    const SellItem &sold = m_sale.items[soldLine];
    const Variation *variation = find(keyOf(sold));
    SellItem copy = sold;
    copy.id.reset();
    copy.invoiceId.clear();
    copy.syncStatus = 0;
    copy.lastModified = DateTimes::now();
    copy.qty = qty;
    copy.price = sold.price + variation->priceChange;
    copy.tax = sold.tax + variation->taxChange;
    return copy;
}

SellItem SaleRemains::returnLine(const Variation &variation, double qty) const
{
    return adjustedLine(variation.lines.front(), qty);
}

QList<SellItem> SaleRemains::wholeReturnLines() const
{
    QList<SellItem> out;
    for (qsizetype i = 0; i < m_sale.items.size(); ++i) {
        const Variation *v = find(keyOf(m_sale.items[i]));
        // What earlier returns took counts against the variation's first lines.
        double before = 0;
        for (qsizetype line : v->lines) {
            if (line == i)
                break;
            before += m_sale.items[line].qty;
        }
        const double taken = std::clamp(v->returned - before, 0.0, m_sale.items[i].qty);
        const double left = m_sale.items[i].qty - taken;
        if (left > kKeptTolerance)
            out.append(adjustedLine(i, left));
    }
    return out;
}

bool SaleRemains::takesEverything(const QList<SellItem> &lines) const
{
    QHash<LineKey, double> taking;
    for (const SellItem &line : lines)
        taking[keyOf(line)] += line.qty;
    return std::all_of(m_variations.begin(), m_variations.end(), [&](const Variation &v) {
        return v.kept() - taking.value(v.key) <= kKeptTolerance;
    });
}
