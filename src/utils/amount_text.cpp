#include "utils/amount_text.h"

#include "utils/string_actions.h"

#include <QLocale>

#include <cmath>

namespace AmountText {

std::optional<double> read(const QString &text)
{
    const QString reduced = StringActions::unFormatCurrency(text);
    if (reduced.isEmpty() || !StringActions::isDouble(reduced) || reduced == QLatin1String("."))
        return std::nullopt;
    // Only ASCII digits and one point remain: read in the C locale, whatever the
    // interface language's separators are.
    bool ok = false;
    const double value = QLocale::c().toDouble(reduced, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> readSigned(const QString &text)
{
    const std::optional<double> value = read(text);
    if (!value)
        return std::nullopt;
    const bool negative = text.trimmed().startsWith(QLatin1Char('-'));
    return negative && *value != 0 ? -*value : *value;
}

} // namespace AmountText
