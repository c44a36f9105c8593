#include "documents/doc_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace DocFormat {

QString shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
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

QString isolateNumbers(const QString &text)
{
    bool rtl = false;
    for (const QChar c : text) {
        const auto dir = c.direction();
        if (dir == QChar::DirR || dir == QChar::DirAL) {
            rtl = true;
            break;
        }
    }
    if (!rtl)
        return text;
    static const QRegularExpression number(QStringLiteral("\\d+(?:[-/:.,]\\d+)+"));
    QString out;
    qsizetype last = 0;
    auto it = number.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        // Leave numbers that already sit inside an isolate alone.
        const qsizetype start = match.capturedStart();
        if (start > 0 && text.at(start - 1).unicode() >= 0x2066 && text.at(start - 1).unicode() <= 0x2068)
            continue;
        out += QStringView(text).mid(last, start - last);
        out += ltr(match.captured());
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace DocFormat
