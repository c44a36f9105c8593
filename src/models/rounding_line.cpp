#include "models/rounding_line.h"

#include "models/buy_item.h"
#include "models/item.h"
#include "models/sell_item.h"

#include <cstdlib>

namespace RoundingLine {

bool isRounding(const QString &itemId)
{
    return itemId == kItemId;
}

Item service()
{
    Item item;
    item.id = kItemId;
    item.name = QString::fromUtf8(kName);
    item.nameEn = QString::fromLatin1(kNameEn);
    item.type = QStringLiteral("service");
    // Never listed: it sits in no category.
    return item;
}

namespace {

double amount(Money::Cents cents)
{
    return double(cents) / 100.0;
}

} // namespace

SellItem saleLine(const Differences &d)
{
    SellItem line;
    line.item = kItemId;
    line.name = QString::fromUtf8(kName);
    line.nameEn = QString::fromLatin1(kNameEn);
    line.qty = 1;
    // Net (value less tax) is price less discount; the figures read them as they stand.
    line.discount = amount(d.discount);
    line.tax = amount(d.tax);
    line.price = amount(d.value - d.tax + d.discount);
    return line;
}

BuyItem purchaseLine(const Differences &d)
{
    BuyItem line;
    line.item = kItemId;
    line.name = QString::fromUtf8(kName);
    line.nameEn = QString::fromLatin1(kNameEn);
    line.qty = 1;
    line.tax = amount(d.tax);
    line.price = amount(d.value - d.tax);
    return line;
}

FineAmount::Fine Bound::discount() const
{
    return FineAmount::Fine(documents) * FineAmount::kPerCent / 2;
}

FineAmount::Fine Bound::tax() const
{
    return discount() + spreadTax;
}

FineAmount::Fine Bound::value() const
{
    return discount() + spreadPrice + spreadTax;
}

bool withinBound(const Differences &d, const Bound &bound)
{
    const auto fits = [](Money::Cents c, FineAmount::Fine most) { return FineAmount::ofCents(std::llabs(c)) <= most; };
    return fits(d.value, bound.value()) && fits(d.tax, bound.tax()) && fits(d.discount, bound.discount());
}

} // namespace RoundingLine
