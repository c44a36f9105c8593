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

// Whole 100 % of a rate in hundredths of a percent (none below 0).
FineAmount::Fine wholeRates(int rateSteps)
{
    return rateSteps > 0 ? FineAmount::Fine(rateSteps / 10000) : 0;
}

} // namespace

FineAmount::Fine Bound::value() const
{
    return halfCents(documents) + namedValue;
}

FineAmount::Fine Bound::tax() const
{
    return halfCents(documents) + namedTax;
}

FineAmount::Fine Bound::discount() const
{
    return halfCents(documents) + namedDiscount;
}

void Bound::addLine(int rateSteps)
{
    const FineAmount::Fine most = 2 + wholeRates(rateSteps);
    namedValue += most;
    namedTax += most;
    namedDiscount += most;
}

void Bound::addSpread(qint64 keptThousandths, int rateSteps)
{
    // Half a billionth for each whole unit and each part of one, times 1 + the rate's whole
    // 100 % and one more for its part: the price's rounding with its tax.
    const FineAmount::Fine units = (keptThousandths < 0 ? -FineAmount::Fine(keptThousandths) : keptThousandths) + 999;
    const FineAmount::Fine most = (units / 1000 * (2 + wholeRates(rateSteps)) + 1) / 2;
    namedValue += most;
    namedTax += most;
}

void Bound::addDiscountShare(FineAmount::Fine net, FineAmount::Fine tax)
{
    const FineAmount::Fine half = FineAmount::kPerCent / 2;
    const FineAmount::Fine taxPart = net > 0 && tax > 0 ? FineAmount::share(half, tax, net) + 1 : 0;
    namedDiscount += half;
    namedTax += taxPart;
    namedValue += half + taxPart;
}

bool withinBound(const Differences &d, const Bound &bound)
{
    const auto fits = [](FineAmount::Fine f, FineAmount::Fine most) { return (f < 0 ? -f : f) <= most; };
    return fits(d.value, bound.value()) && fits(d.tax, bound.tax()) && fits(d.discount, bound.discount());
}

FineAmount::Fine earlierUnitFigures(const QList<qint64> &thousandths)
{
    // Three unit figures, half a billionth a unit each: a billionth and a half a unit,
    // counted in whole units up.
    FineAmount::Fine units = 0;
    for (const qint64 t : thousandths)
        units += ((t < 0 ? -FineAmount::Fine(t) : t) + 999) / 1000;
    return (units * 3 + 1) / 2;
}

} // namespace RoundingLine
