/*
 * Computes how far a credit or debit note moves a unit price and builds the note line that carries
 * the move. Everything rests on one function that returns the move as a positive amount, or 0 when
 * the note does not apply; the line and the badge amount are both derived from it.
 */
#include "models/price_note.h"

#include "utils/amount_limit.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"
#include "utils/fine_amount.h"

namespace PriceNote {

// A product of which nothing is kept is not refused, whatever price was typed, and neither is one
// without a new price.
bool refused(double kept, std::optional<double> newPrice)
{
    return kept > 0 && newPrice && !AmountLimit::within(*newPrice);
}

double move(Kind kind, double kept, double unitPrice, std::optional<double> newPrice)
{
    if (!(kept > 0) || refused(kept, newPrice))
        return 0;
    // Exact: 10.21 less 10.20 is 0.01, not 0.010000000000001563.
    const FineAmount::Fine now = FineAmount::of(unitPrice), next = FineAmount::of(newPrice.value_or(unitPrice));
    // From 12 to 10, a credit note moves by 2. A debit note gets -2, which becomes 0 below.
    const FineAmount::Fine delta = kind == Kind::Credit ? now - next : next - now;
    return delta > 0 ? FineAmount::toDouble(delta) : 0;
}

double lineMove(Kind kind, double kept, double unitPrice, std::optional<double> newPrice)
{
    return move(kind, kept, unitPrice, newPrice) * kept;
}

double totalAfterDebit(double saleTotal, double noteTotal)
{
    return saleTotal + noteTotal;
}

SellItem productLine(const SellItem &sold, double qty)
{
    // Price, tax, discount and extras stay at their defaults for the caller to fill in.
    SellItem line;
    line.item = sold.item;
    line.category = sold.category;
    line.unit = sold.unit;
    line.unitName = sold.unitName;
    line.unitNameEn = sold.unitNameEn;
    // The sold line's own names: the papers say it is an adjustment, in their language.
    line.name = sold.name;
    line.nameEn = sold.nameEn;
    line.qty = qty;
    line.lastModified = DateTimes::now();
    return line;
}

SellItem line(Kind kind, const SellItem &sold, double kept, double unitPrice, std::optional<double> newPrice)
{
    const double delta = move(kind, kept, unitPrice, newPrice);
    SellItem line = productLine(sold, kept);
    line.price = delta;
    // The tax is worked out on the move alone, at the rate of the sale: a move of 2 at 1500 steps
    // (15 percent) carries 0.30.
    line.tax = FineAmount::toDouble(SellItem::taxAt(FineAmount::of(delta), sold.rateSteps()));
    line.discount = 0;
    line.extras = {QStringLiteral("Original price: ") + DoubleActions::formatCurrency(unitPrice)
                   + QStringLiteral(", New price: ") + DoubleActions::formatCurrency(newPrice.value_or(unitPrice))};
    return line;
}

bool isMoveLine(const SellItem &line)
{
    // The emptiness test must come first, since front() needs a list with at least one element.
    return !line.extras.isEmpty() && line.extras.front() == kMoveMark;
}

} // namespace PriceNote
