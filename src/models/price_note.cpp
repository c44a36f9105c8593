#include "models/price_note.h"

#include "utils/amount_limit.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"

namespace PriceNote {

bool refused(double kept, std::optional<double> newPrice)
{
    return kept > 0 && newPrice && !AmountLimit::within(*newPrice);
}

double move(Kind kind, double kept, double unitPrice, std::optional<double> newPrice)
{
    if (!(kept > 0) || refused(kept, newPrice))
        return 0;
    const double next = newPrice.value_or(unitPrice);
    const double delta = kind == Kind::Credit ? unitPrice - next : next - unitPrice;
    return delta > 0 ? delta : 0;
}

SellItem line(Kind kind, const SellItem &sold, double kept, double unitPrice, std::optional<double> newPrice)
{
    const double delta = move(kind, kept, unitPrice, newPrice);
    SellItem line;
    line.item = sold.item;
    line.category = sold.category;
    line.unit = sold.unit;
    line.unitName = sold.unitName;
    line.unitNameEn = sold.unitNameEn;
    // The sold line's own names: the papers say it is an adjustment, in their language.
    line.name = sold.name;
    line.nameEn = sold.nameEn;
    line.qty = kept;
    line.price = delta;
    line.tax = delta * sold.taxPerc() / 100;
    line.discount = 0;
    line.extras = {QStringLiteral("Original price: ") + DoubleActions::formatCurrency(unitPrice)
                   + QStringLiteral(", New price: ") + DoubleActions::formatCurrency(newPrice.value_or(unitPrice))};
    line.lastModified = DateTimes::now();
    return line;
}

} // namespace PriceNote
