#include "models/buy_item_list.h"

#include "utils/money.h"

#include <algorithm>

namespace BuyItemList {

namespace {

struct Sums
{
    FineAmount::Fine net = 0;
    FineAmount::Fine tax = 0;
};

Sums sums(const QList<BuyItem> &lines)
{
    Sums s;
    for (const BuyItem &line : lines) {
        const BuyItem::Figures f = line.figures();
        s.net += f.net;
        s.tax += f.tax;
    }
    return s;
}

// A sum written as a double: exact where every line can be read; in binary, line by
// line, where one cannot.
template <typename Exact, typename Binary> double written(const QList<BuyItem> &lines, Exact exact, Binary binary)
{
    try {
        return FineAmount::toDouble(exact(sums(lines)));
    } catch (const FineAmount::OutOfRange &) {
        double sum = 0;
        for (const BuyItem &line : lines)
            sum += binary(line);
        return sum;
    }
}

double fromCents(FineAmount::Fine amount)
{
    return double(FineAmount::cents(amount)) / 100.0;
}

} // namespace

Exact exactHeader(const QList<BuyItem> &lines, FineAmount::Fine discount)
{
    // The rounding line carries differences of the header itself: no share of the
    // discount is taken off it.
    QList<BuyItem> bought;
    Sums rounding;
    for (const BuyItem &line : lines) {
        if (line.kind() == LineKind::Item) {
            bought.append(line);
            continue;
        }
        const BuyItem::Figures f = line.figures();
        rounding.net += f.net;
        rounding.tax += f.tax;
    }
    const Sums s = sums(bought);
    Exact out;
    out.net = s.net;
    out.tax = s.tax;
    if (discount != 0) {
        out.discount = std::min(discount, s.net);
        // No net amount (or none above 0): no rate to lower.
        out.tax = s.net > 0 && s.tax > 0 ? FineAmount::share(s.tax, s.net - out.discount, s.net) : 0;
    }
    out.net += rounding.net;
    out.tax += rounding.tax;
    out.total = out.net - out.discount + out.tax;
    return out;
}

double totalNet(const QList<BuyItem> &lines)
{
    return written(lines, [](const Sums &s) { return s.net; }, [](const BuyItem &l) { return l.price * l.qty; });
}

double totalTax(const QList<BuyItem> &lines)
{
    return written(lines, [](const Sums &s) { return s.tax; }, [](const BuyItem &l) { return l.tax * l.qty; });
}

Header header(const QList<BuyItem> &lines, double discount, const QString &type)
{
    const Exact exact = exactHeader(lines, FineAmount::of(discount));
    Header out;
    out.exact = exact;
    out.net = fromCents(exact.net);
    out.discount = fromCents(exact.discount);
    out.tax = fromCents(exact.tax);
    out.total = fromCents(exact.total);
    if (type == QLatin1String("Dual")) {
        // Half of the exact total, rounded once (half of 28.025 is 14.01), and the rest of
        // the total in cents.
        const Money::Cents half = Money::Cents(FineAmount::divided(exact.total, 2 * FineAmount::kPerCent));
        out.cash = double(half) / 100.0;
        out.ePayment = double(FineAmount::cents(exact.total) - half) / 100.0;
    } else {
        out.cash = cashPart(type, out.total);
        out.ePayment = ePaymentPart(type, out.total);
    }
    return out;
}

void reprice(BuyItem &line, double price, double fallbackRate)
{
    const FineAmount::Fine newPrice = FineAmount::of(price);
    FineAmount::Fine tax = 0;
    if (line.price > 0)
        tax = FineAmount::share(newPrice, FineAmount::of(line.tax), FineAmount::of(line.price));
    else if (fallbackRate > 0)
        tax = FineAmount::share(newPrice, FineAmount::of(fallbackRate), 100 * FineAmount::kPerUnit);
    line.tax = tax > 0 ? FineAmount::toDouble(tax) : 0.0;
    line.price = price;
}

double cashPart(const QString &type, double total)
{
    if (type == QLatin1String("Cash"))
        return total;
    if (type == QLatin1String("Dual"))
        return Money::rounded(total / 2);
    return 0;
}

double ePaymentPart(const QString &type, double total)
{
    if (type == QLatin1String("E-Payment"))
        return total;
    // The rest in cents: the total less its cash half, each as the one rounding of money
    // takes it. Subtracting first and rounding after could miss a cent, where the total
    // has a half cent (28.025 - 14.01 rounds to 14.01, the total to 28.03).
    if (type == QLatin1String("Dual"))
        return double(Money::cents(total) - Money::cents(cashPart(type, total))) / 100.0;
    return 0;
}

} // namespace BuyItemList
