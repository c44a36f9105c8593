/*
 * Filters or checks amount text one character at a time, without turning it into a number.
 */
#include "utils/string_actions.h"

namespace StringActions {

namespace {
bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
} // namespace

// "-1,234.50 SR" gives "1234.50".
QString unFormatCurrency(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isAsciiDigit(c) || c == QLatin1Char('.'))
            out.append(c);
    }
    return out;
}

bool isDouble(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == QLatin1Char('-'))
        ++i;
    while (i < n && isAsciiDigit(text[i]))
        ++i;
    if (i < n && text[i] == QLatin1Char('.'))
        ++i;
    while (i < n && isAsciiDigit(text[i]))
        ++i;
    // A character that fits no step, such as the second point of "1.2.3", leaves i short of n.
    return i == n;
}

} // namespace StringActions
