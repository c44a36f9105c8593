#include "models/rounding_line.h"

#include "models/buy_item.h"
#include "models/item.h"
#include "models/sell_item.h"

#include <cstdlib>

namespace RoundingLine {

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

FineAmount::Fine missed(FineAmount::Fine own, Money::Cents header)
{
    return FineAmount::cents(own) == header ? 0 : FineAmount::ofCents(header) - own;
}

namespace {

// One unit of the rounding service, its figures left for the document's kind.
template <typename Line> Line oneRounding()
{
    Line line;
    line.item = kItemId;
    line.name = QString::fromUtf8(kName);
    line.nameEn = QString::fromLatin1(kNameEn);
    line.qty = 1;
    return line;
}

} // namespace

SellItem saleLine(const Differences &d)
{
    SellItem line = oneRounding<SellItem>();
    // Net (value less tax) is price less discount; the figures read them as they stand.
    line.discount = FineAmount::toDouble(d.discount);
    line.tax = FineAmount::toDouble(d.tax);
    line.price = FineAmount::toDouble(d.value - d.tax + d.discount);
    return line;
}

BuyItem purchaseLine(const Differences &d)
{
    BuyItem line = oneRounding<BuyItem>();
    line.tax = FineAmount::toDouble(d.tax);
    line.price = FineAmount::toDouble(d.value - d.tax);
    return line;
}

namespace {

FineAmount::Fine halfCents(int documents)
{
    return FineAmount::Fine(documents) * FineAmount::kPerCent / 2;
}

} // namespace

FineAmount::Fine Bound::value() const
{
    return halfCents(documents) + slackValue;
}

FineAmount::Fine Bound::tax() const
{
    return halfCents(documents) + slackTax;
}

FineAmount::Fine Bound::discount() const
{
    return halfCents(documents) + slackDiscount;
}

bool withinBound(const Differences &d, const Bound &bound)
{
    const auto fits = [](FineAmount::Fine f, FineAmount::Fine most) { return (f < 0 ? -f : f) <= most; };
    return fits(d.value, bound.value()) && fits(d.tax, bound.tax()) && fits(d.discount, bound.discount());
}

} // namespace RoundingLine
