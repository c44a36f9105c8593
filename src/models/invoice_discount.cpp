/*
 * Works on an invoice-wide discount in two stages: its text is read and checked against a maximum,
 * then the amount is divided over the lines as net discounts per unit. Amounts here include tax
 * while a line stores its discount without it, so the code converts between the two at the line's
 * own rate. Fitting reuses the spreading step once a line exceeds its allowance.
 */
#include "models/invoice_discount.h"

#include "models/fields.h"
#include "models/sell_item_list.h"
#include "utils/date_time.h"
#include "utils/money.h"
#include "utils/string_actions.h"

#include <algorithm>
#include <cmath>

namespace InvoiceDiscount {

namespace {
// The line's discount with tax, at its rounded rate, for its whole quantity.
double discountWithTax(const SellItem &line)
{
    const double rate = line.taxPerc();
    return (rate > 0 ? line.discount * (1 + rate / 100) : line.discount) * line.qty;
}
} // namespace

std::optional<double> read(const QString &text)
{
    const QString reduced = StringActions::unFormatCurrency(text);
    if (reduced.isEmpty() || !StringActions::isDouble(reduced))
        return std::nullopt;
    const auto value = Fields::parseDouble(reduced.toStdString());
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

bool isValid(const QString &text, double maximum)
{
    // Must come before read, which gives none for blank text and would make it invalid.
    if (text.trimmed().isEmpty())
        return true;
    const std::optional<double> value = read(text);
    if (!value || *value < 0)
        return false;
    // The maximum is a sum of products: the amount written for it (two decimals) is
    // allowed, whichever way its last bits fall.
    return Money::cents(*value) <= Money::cents(maximum);
}

QList<SellItem> spread(const QList<SellItem> &lines, double amount)
{
    const double allowed = SellItemList::totalAllowedDisc(lines);
    // Written as a negation so that a NaN allowance also returns here, before it is used as a
    // divisor.
    if (!(allowed > 0))
        return lines;
    QList<SellItem> out = lines;
    for (SellItem &line : out) {
        const double perUnitWeight = SellItemList::allowedDiscPerUnit(line);
        if (!(perUnitWeight > 0) || !(line.qty > 0))
            continue;
        // The weight is per unit because a line's discount is too. With 30 to spread and 60
        // allowed, a line allowing 20 per unit gets 10 per unit.
        const double sharePerUnit = amount * perUnitWeight / allowed;
        const double rate = line.taxPerc();
        // Takes the tax out of the share: 11.50 at 15 percent is stored as 10, and 10 plus its tax
        // is 11.50 again.
        line.discount = rate > 0 ? sharePerUnit * 100 / (rate + 100) : sharePerUnit;
        line.id = std::nullopt;
        line.syncStatus = 0;
        line.lastModified = DateTimes::now();
    }
    return out;
}

QList<SellItem> fitToAllowance(const QList<SellItem> &lines)
{
    bool within = true;
    double discount = 0;
    for (const SellItem &line : lines) {
        const double given = discountWithTax(line);
        discount += given;
        // Compared in cents so that binary noise, such as 15.000000000000002 against 15, does not
        // set off a new spread.
        within = within && Money::cents(given) <= Money::cents(SellItemList::allowedDiscPerUnit(line) * line.qty);
    }
    if (within)
        return lines;
    QList<SellItem> out = spread(lines, std::min(discount, SellItemList::totalAllowedDisc(lines)));
    for (SellItem &line : out) {
        // The spread leaves the old discount on lines without an allowance. That discount is
        // already in the amount spread, so keeping it here would count it twice.
        if (line.discount != 0 && !(SellItemList::allowedDiscPerUnit(line) > 0)) {
            line.discount = 0;
            line.id = std::nullopt;
            line.syncStatus = 0;
            line.lastModified = DateTimes::now();
        }
    }
    return out;
}

} // namespace InvoiceDiscount
