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

bool withinBound(const Differences &d, int documents)
{
    // Half a cent each: twice a difference in cents within the count of documents.
    const auto fits = [&](Money::Cents c) { return 2 * std::llabs(c) <= qint64(documents); };
    return fits(d.value) && fits(d.tax) && fits(d.discount);
}

Money::Cents bound(int documents)
{
    return documents / 2;
}

} // namespace RoundingLine
