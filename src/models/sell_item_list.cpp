#include "models/sell_item_list.h"

#include "utils/money.h"

#include <algorithm>

namespace SellItemList {

namespace {

template <typename PerLine> double addUp(const QList<SellItem> &lines, PerLine value)
{
    double sum = 0;
    for (const SellItem &line : lines)
        sum += value(line);
    return sum;
}

// A sum written as a double: exact where every line can be read; in binary, line by
// line, where one cannot (it is refused when stored, and its refusal sees the figure).
template <typename Exact, typename Binary>
double written(const QList<SellItem> &lines, Exact exact, Binary binary)
{
    try {
        return FineAmount::toDouble(exact(sums(lines)));
    } catch (const FineAmount::OutOfRange &) {
        return addUp(lines, binary);
    }
}

} // namespace

Sums sums(const QList<SellItem> &lines)
{
    Sums s;
    for (const SellItem &line : lines) {
        const SellItem::Figures f = line.figures();
        s.value += f.value();
        s.tax += f.tax;
        s.net += FineAmount::line(f.thousandths, FineAmount::of(line.price));
        s.discount += FineAmount::line(f.thousandths, FineAmount::of(line.discount));
        s.discountWithTax += f.discount;
    }
    return s;
}

Header header(const QList<SellItem> &lines)
{
    const Sums s = sums(lines);
    return {FineAmount::cents(s.value), FineAmount::cents(s.tax), FineAmount::cents(s.discountWithTax)};
}

double totalInvoice(const QList<SellItem> &lines)
{
    return written(lines, [](const Sums &s) { return s.value; }, [](const SellItem &l) { return l.totalPrice(); });
}

double totalTax(const QList<SellItem> &lines)
{
    return written(lines, [](const Sums &s) { return s.tax; },
                   [](const SellItem &l) { return l.taxAfterDisc() * l.qty; });
}

double totalNet(const QList<SellItem> &lines)
{
    return written(lines, [](const Sums &s) { return s.net; }, [](const SellItem &l) { return l.price * l.qty; });
}

double totalDisc(const QList<SellItem> &lines)
{
    return written(lines, [](const Sums &s) { return s.discount; },
                   [](const SellItem &l) { return l.discount * l.qty; });
}

double totalDiscTaxInclusive(const QList<SellItem> &lines)
{
    return written(lines, [](const Sums &s) { return s.discountWithTax; },
                   [](const SellItem &l) { return l.discountWithTax() * l.qty; });
}

double allowedDiscPerUnit(const SellItem &line)
{
    const double minimum = line.itemUnit ? line.itemUnit->minSellPrice : 0;
    if (!(minimum > 0))
        return 0;
    return std::max(0.0, line.price + line.tax - minimum);
}

double totalAllowedDisc(const QList<SellItem> &lines)
{
    return addUp(lines, [](const SellItem &l) { return allowedDiscPerUnit(l) * l.qty; });
}

AmountSummary summary(const QList<SellItem> &lines)
{
    AmountSummary s;
    Sums exact;
    try {
        exact = sums(lines);
    } catch (const FineAmount::OutOfRange &) {
        return s; // lines no document takes: nothing to show
    }
    s.total = FineAmount::cents(exact.value);
    s.tax = FineAmount::cents(exact.tax);
    // Lines without a discount show none: their net amount and tax, each rounded, can
    // come a cent over their total when both end on half a cent.
    if (exact.discount == 0) {
        s.subtotal = s.total - s.tax;
        return s;
    }
    s.subtotal = FineAmount::cents(exact.net);
    s.discount = s.subtotal + s.tax - s.total;
    return s;
}

} // namespace SellItemList
