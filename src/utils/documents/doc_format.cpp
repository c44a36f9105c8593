/*
 * Writes numbers and times as document text, and wraps text in Unicode isolate marks so that its
 * direction cannot reorder what stands around it.
 */
#include "utils/documents/doc_format.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace DocFormat {

QString shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Fixed notation can take over 300 characters (1e308, 5e-324); 400 hold the longest, so the
    // error code needs no look.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // A whole number comes without a point: 1250 becomes "1250.0", which removeZero() cuts back to
    // "1250"; 12.5 stays as it is.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString removeZero(double value)
{
    QString text = shortest(value);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text;
}

QString dateTime(const QDateTime &value)
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(value.toLocalTime(), QStringLiteral("yyyy/MM/dd hh:mm AP"));
}

QString ltr(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

QString isolate(const QString &text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

} // namespace DocFormat
