#include "models/invoice_discount.h"

#include "models/fields.h"
#include "models/sell_item_list.h"
#include "utils/date_time.h"
#include "utils/string_actions.h"

#include <cmath>

namespace InvoiceDiscount {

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
    if (text.trimmed().isEmpty())
        return true;
    const std::optional<double> value = read(text);
    if (!value || *value < 0)
        return false;
    // The maximum is a sum of products; a typed amount of two decimals equal to it
    // may differ from it in the last bits.
    return *value <= maximum + 1e-9;
}

QList<SellItem> spread(const QList<SellItem> &lines, double amount)
{
    const double allowed = SellItemList::totalAllowedDisc(lines);
    if (!(allowed > 0))
        return lines;
    QList<SellItem> out = lines;
    for (SellItem &line : out) {
        const double perUnitWeight = SellItemList::allowedDiscPerUnit(line);
        if (!(perUnitWeight > 0) || !(line.qty > 0))
            continue;
        const double sharePerUnit = amount * perUnitWeight / allowed;
        const double rate = line.taxPerc();
        line.discount = rate > 0 ? sharePerUnit * 100 / (rate + 100) : sharePerUnit;
        line.id = std::nullopt;
        line.syncStatus = 0;
        line.lastModified = DateTimes::now();
    }
    return out;
}

} // namespace InvoiceDiscount
