#include "models/buy_item_list.h"

#include "utils/money.h"

#include <algorithm>
#include <cmath>

namespace BuyItemList {

namespace {
template <typename PerLine> double addUp(const QList<BuyItem> &lines, PerLine value)
{
    double sum = 0;
    for (const BuyItem &line : lines)
        sum += value(line);
    return sum;
}
} // namespace

double totalNet(const QList<BuyItem> &lines)
{
    return addUp(lines, [](const BuyItem &l) { return l.price * l.qty; });
}

double totalTax(const QList<BuyItem> &lines)
{
    return addUp(lines, [](const BuyItem &l) { return l.tax * l.qty; });
}

double discountTaken(const QList<BuyItem> &lines, double discount)
{
    return std::min(discount, totalNet(lines));
}

Header header(const QList<BuyItem> &lines, double discount, const QString &type)
{
    Header out;
    out.net = totalNet(lines);
    out.tax = totalTax(lines);
    if (discount != 0) {
        out.discount = discountTaken(lines, discount);
        double rate = out.tax * 100 / out.net;
        // No net amount: no rate.
        if (!std::isfinite(rate))
            rate = 0;
        out.tax = rate > 0 ? (out.net - out.discount) * (rate / 100) : 0;
    }
    out.total = out.net - out.discount + out.tax;
    out.cash = cashPart(type, out.total);
    out.ePayment = ePaymentPart(type, out.total);
    return out;
}

void reprice(BuyItem &line, double price, double fallbackRate)
{
    double rate = line.tax * 100 / line.price;
    if (!(line.price > 0))
        rate = fallbackRate;
    line.tax = rate > 0 ? price * (rate / 100) : 0;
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
