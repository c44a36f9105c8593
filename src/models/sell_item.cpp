/*
 * Works out the money of one sales line and converts the line to and from its row and server
 * forms. Price, tax and discount are held per unit; the tax rate is not stored but derived from
 * tax over price, and the tax after discount follows from that rate. Figures within the limits are
 * worked exactly, others in plain doubles. Repricing and discounting return a copy without an id
 * and leave the original as it was.
 */
#include "models/sell_item.h"

#include "models/display_name.h"
#include "models/fields.h"
#include "models/rounding_item.h"
#include "models/row_builder.h"
#include "utils/bson_id.h"
#include "utils/amount_limit.h"
#include "utils/fine_amount.h"
#include "utils/tax.h"

#include <algorithm>
#include <tuple>

LineKind SellItem::kind() const
{
    return RoundingLine::kindOf(item);
}

int SellItem::rateSteps() const
{
    // The rounding line has no rate: its tax is a figure of its own.
    if (kind() == LineKind::Rounding)
        return 0;
    // Without a price, or with figures no document takes (they are refused when stored).
    // A price below 0 (a returned line of a credit note's move at its own rate,
    // SaleRemains::moveLines) has its rate as any other: its tax is below 0 with it.
    if (!(price > 0 || price < 0) || !AmountLimit::within(price) || !AmountLimit::within(tax))
        return 0;
    // The rate is tax × 10000 / price: a tax of 15 on a price of 100 gives 1500, which is 15 %.
    // The clamp below keeps the result within an int before the cast.
    const FineAmount::Fine steps = FineAmount::share(FineAmount::of(tax), 10000, FineAmount::of(price));
    // A rate beyond any tax (the tax many times the price) is still a whole number of steps.
    return int(std::clamp<FineAmount::Fine>(steps, -1'000'000'000, 1'000'000'000));
}

double SellItem::taxPerc() const
{
    return rateSteps() / 100.0;
}

namespace {

// Whether the line's figures can be read exactly: each finite and within the bound of
// amounts (a line beyond it is refused when stored).
bool readable(const SellItem &l)
{
    return AmountLimit::within(l.qty) && AmountLimit::within(l.price) && AmountLimit::within(l.tax)
           && AmountLimit::within(l.discount);
}

// A unit figure with its tax at the line's rate: exact, or in binary where the line
// cannot be read (so that its refusal sees the figure).
double withItsTax(const SellItem &l, double figure)
{
    // taxPerc() is 0 when the price or the tax itself is out of bounds, so the figure then comes
    // back without tax; an excessive quantity or discount leaves the rate in force.
    if (!readable(l))
        return figure * (1 + l.taxPerc() / 100);
    const FineAmount::Fine f = FineAmount::of(figure);
    // A figure of 100 at 1500 steps gives 100 + 15 = 115.
    return FineAmount::toDouble(f + SellItem::taxAt(f, l.rateSteps()));
}

} // namespace

// A rate of 0 or below, such as a tax and a price of opposite signs produce, gives no tax. A
// negative net at a positive rate gives a negative tax.
FineAmount::Fine SellItem::taxAt(FineAmount::Fine net, int rateSteps)
{
    return rateSteps > 0 ? FineAmount::share(net, rateSteps, 10000) : 0;
}

// Makes no range check of its own; totalPrice() tests readable() before calling it. The unit tax
// of an item line serves only to find the rate. With quantity 2, price 100, tax 15 and discount
// 10, the net is 180, the tax 27 and the discount with its tax 20 + 3 = 23.
SellItem::Figures SellItem::figures() const
{
    Figures f;
    f.thousandths = FineAmount::thousandths(qty);
    f.rateSteps = rateSteps();
    // rateSteps() is 0 for this line, so taxAt() would lose its tax; the field is read directly
    // instead.
    if (kind() == LineKind::Rounding) {
        // Its figures are the differences it carries, as they stand.
        f.net = FineAmount::line(f.thousandths, FineAmount::of(price) - FineAmount::of(discount));
        f.tax = FineAmount::line(f.thousandths, FineAmount::of(tax));
        f.discount = FineAmount::line(f.thousandths, FineAmount::of(discount));
        return f;
    }
    const FineAmount::Fine unitDiscount = FineAmount::of(discount);
    f.net = FineAmount::line(f.thousandths, FineAmount::of(price) - unitDiscount);
    // Tax is taken on the net of the whole line, not on one unit and then multiplied, so a unit's
    // rounding is not repeated for each unit.
    f.tax = taxAt(f.net, f.rateSteps);
    const FineAmount::Fine discounted = FineAmount::line(f.thousandths, unitDiscount);
    f.discount = discounted + taxAt(discounted, f.rateSteps);
    return f;
}

// The tax of one unit, not of the line: price 100, tax 15 and discount 10 give 13.5.
double SellItem::taxAfterDisc() const
{
    if (!readable(*this))
        return (price - discount) * (taxPerc() / 100);
    return FineAmount::toDouble(taxAt(FineAmount::of(price) - FineAmount::of(discount), rateSteps()));
}

double SellItem::totalPrice() const
{
    if (!readable(*this))
        return withItsTax(*this, price - discount) * qty;
    return FineAmount::toDouble(figures().value());
}

std::vector<double> SellItem::boundedFigures() const
{
    // The products are listed too, since a quantity and a price that are each within the bound can
    // multiply to a figure beyond it.
    return {qty, price, tax, discount, qty * price, totalPrice()};
}

double SellItem::priceWithTax() const
{
    return withItsTax(*this, price);
}

double SellItem::discountWithTax() const
{
    return withItsTax(*this, discount);
}

double SellItem::priceAfterDiscount() const
{
    // A discount of 0 or below leaves the price as it is.
    return discount > 0 ? price - discount : price;
}

void SellItem::setPriceWithTax(double withTax, double rate)
{
    // Price and tax are replaced together because the rate is derived from the pair: 115 at 15 %
    // becomes 100 and 15.
    std::tie(price, tax) = splitTaxInclusive(withTax, rate);
}

SellItem SellItem::repricedWithTax(double withTax, const std::function<double()> &itemRate) const
{
    // A price of 0 or below is not used as a source of the rate, so the item's rate is asked for.
    // `itemRate` is called only then and must hold a function in that case.
    const double rate = price > 0 ? taxPerc() : itemRate();
    SellItem copy = copyWith();
    copy.setPriceWithTax(withTax, rate);
    return copy;
}

SellItem SellItem::discountedWithTax(double withTax) const
{
    // The discount is held without tax: 11.5 at the line's 15 % has a tax part of 1.5 and is
    // stored as 10.
    const double taxPart = splitTaxInclusive(withTax, taxPerc()).second;
    return copyWith(withTax - taxPart);
}

QString SellItem::displayName() const
{
    return DisplayName::pick(name, nameEn);
}

QString SellItem::unitDisplayName() const
{
    return DisplayName::pick(unitName, unitNameEn);
}

// The row is filed under `saleId`, whatever the line's own invoiceId says. A missing id is
// generated for the row alone and is not written back to the line.
Json SellItem::toMap(const QString &saleId) const
{
    RowBuilder row(16);
    row.text("id", id ? *id : BsonId::generate())
        .text("item", item)
        .text("category", category)
        .text("name", name)
        .optText("nameEn", nameEn)
        .text("unit", unit)
        .text("unitName", unitName)
        .optText("unitNameEn", unitNameEn)
        .real("qty", qty)
        .real("price", price)
        .real("tax", tax)
        .real("discount", discount)
        .text("invoiceId", saleId)
        .text("extras", extras.join(QLatin1Char(',')))
        .integer("syncStatus", syncStatus)
        .date("lastModified", lastModified);
    return row.take();
}

// Category and syncStatus are not sent; Sell::fromServer supplies both when it reads a line back.
Json SellItem::toServerUpdate() const
{
    RowBuilder form(14);
    form.optText("_id", id)
        .text("item", item)
        .text("name", name)
        .optText("nameEn", nameEn)
        .text("unit", unit)
        .text("unitName", unitName)
        .optText("unitNameEn", unitNameEn)
        .real("qty", qty)
        .real("price", price)
        .real("tax", tax)
        .real("discount", discount)
        .text("invoiceId", invoiceId)
        .text("extras", extras.join(QLatin1Char(',')))
        .date("lastModified", lastModified);
    return form.take();
}

SellItem SellItem::fromMap(const Json &map)
{
    // itemUnit is in neither written form, so a line read from a map has none.
    return SellItem{
        .id = Fields::optText(map, "id"),
        .item = Fields::text(map, "item"),
        .category = Fields::text(map, "category"),
        .name = Fields::text(map, "name"),
        .nameEn = Fields::optText(map, "nameEn"),
        .unit = Fields::text(map, "unit"),
        .unitName = Fields::text(map, "unitName"),
        .unitNameEn = Fields::optText(map, "unitNameEn"),
        .qty = Fields::real(map, "qty"),
        .price = Fields::real(map, "price"),
        .tax = Fields::real(map, "tax"),
        .discount = Fields::real(map, "discount"),
        .invoiceId = Fields::text(map, "invoiceId"),
        .extras = Fields::splitList(map, "extras"),
        .syncStatus = static_cast<int>(Fields::intOrZero(map, "syncStatus")),
        .lastModified = Fields::dateOrNow(map, "lastModified"),
        .itemUnit = std::nullopt,
    };
}

SellItem SellItem::copyWith(std::optional<double> newDiscount, std::optional<double> newPrice,
                            std::optional<double> newTax) const
{
    SellItem copy = *this;
    // The copy is a new line: without an id, toMap() generates one for it instead of repeating the
    // original's.
    copy.id.reset();
    copy.syncStatus = 0;
    copy.lastModified = DateTimes::now();
    // The test is for presence, not for value, so a given 0 clears the discount while an omitted
    // argument keeps it.
    if (newDiscount)
        copy.discount = *newDiscount;
    if (newPrice)
        copy.price = *newPrice;
    if (newTax)
        copy.tax = *newTax;
    return copy;
}

quint64 SellItem::nextLineKey()
{
    // Keys start at 1 and start over with each run, so they tell lines apart only within one run.
    // The plain counter expects calls from one thread at a time.
    static quint64 last = 0;
    return ++last;
}

bool SellItem::operator==(const SellItem &o) const
{
    // The id and lastModified count as well, so a copyWith() copy of a line that has an id never
    // equals it, even with the same figures. Doubles are compared exactly, without a tolerance.
    return id == o.id && item == o.item && category == o.category && name == o.name && nameEn == o.nameEn
        && unit == o.unit && unitName == o.unitName && unitNameEn == o.unitNameEn && qty == o.qty && price == o.price
        && tax == o.tax && discount == o.discount && invoiceId == o.invoiceId && extras == o.extras
        && syncStatus == o.syncStatus && lastModified == o.lastModified && itemUnit == o.itemUnit;
}
