/*
 * Turns amount text into numbers in two independent ways: one maps characters and keeps text, the
 * other reduces the text and parses it to a double. The signed reading builds on the unsigned one
 * and takes only the sign from the original text.
 */
#include "utils/amount_text.h"

#include "utils/string_actions.h"

#include <QLocale>

#include <cmath>

namespace AmountText {

QString plainFigure(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The offset within each block of ten digits gives the ASCII digit: U+06F5 less U+06F0 is
        // 5, so '5'.
        if (u >= 0x0660 && u <= 0x0669)
            out.append(QChar(u'0' + (u - 0x0660)));
        else if (u >= 0x06F0 && u <= 0x06F9)
            out.append(QChar(u'0' + (u - 0x06F0)));
        else if (u == 0x066B)
            out.append(QLatin1Char('.'));
        else if (u == 0x066C)
            out.append(QLatin1Char(','));
        else if (!c.isSpace() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out.append(c);
    }
    return out;
}

std::optional<double> read(const QString &text)
{
    const QString reduced = StringActions::unFormatCurrency(text);
    if (reduced.isEmpty() || !StringActions::isDouble(reduced) || reduced == QLatin1String("."))
        return std::nullopt;
    // Only ASCII digits and one point remain: read in the C locale, whatever the
    // interface language's separators are.
    bool ok = false;
    const double value = QLocale::c().toDouble(reduced, &ok);
    // Only finiteness is checked here; AmountLimit's bound is not applied.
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
    // Zero is returned unnegated, so "-0" does not give a negative zero.
    return negative && *value != 0 ? -*value : *value;
}

} // namespace AmountText
