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
} // namespace

FineAmount::Fine taxAt(FineAmount::Fine net, int rateSteps)
{
    return rateSteps > 0 ? FineAmount::share(net, rateSteps, 10000) : 0;
}

LineFigures figures(const SellItem &line)
{
    LineFigures f;
    f.thousandths = FineAmount::thousandths(line.qty);
    f.rateSteps = line.rateSteps();
    const FineAmount::Fine discount = FineAmount::of(line.discount);
    f.net = FineAmount::line(f.thousandths, FineAmount::of(line.price) - discount);
    f.tax = taxAt(f.net, f.rateSteps);
    const FineAmount::Fine discounted = FineAmount::line(f.thousandths, discount);
    f.discount = discounted + taxAt(discounted, f.rateSteps);
    return f;
}

double totalInvoice(const QList<SellItem> &lines)
{
    return addUp(lines, [](const SellItem &l) { return l.totalPrice(); });
}

double totalTax(const QList<SellItem> &lines)
{
    return addUp(lines, [](const SellItem &l) { return l.taxAfterDisc() * l.qty; });
}

double totalNet(const QList<SellItem> &lines)
{
    return addUp(lines, [](const SellItem &l) { return l.price * l.qty; });
}

double totalDisc(const QList<SellItem> &lines)
{
    return addUp(lines, [](const SellItem &l) { return l.discount * l.qty; });
}

double totalDiscTaxInclusive(const QList<SellItem> &lines)
{
    return addUp(lines, [](const SellItem &l) {
        const double rate = l.taxPerc();
        const double discountTax = rate > 0 ? (rate / 100) * l.discount : 0;
        return (l.discount + discountTax) * l.qty;
    });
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
    s.total = Money::cents(totalInvoice(lines));
    s.tax = Money::cents(totalTax(lines));
    // Lines without a discount show none: their net amount and tax, each rounded, can
    // come a cent over their total when both end on half a cent.
    if (totalDisc(lines) == 0) {
        s.subtotal = s.total - s.tax;
        return s;
    }
    s.subtotal = Money::cents(totalNet(lines));
    s.discount = s.subtotal + s.tax - s.total;
    return s;
}

} // namespace SellItemList
