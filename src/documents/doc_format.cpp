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

namespace {

enum class Strong { None, Left, Right };

Strong strongOf(QChar c)
{
    switch (c.direction()) {
    case QChar::DirL:
        return Strong::Left;
    case QChar::DirR:
    case QChar::DirAL:
        return Strong::Right;
    default:
        return Strong::None;
    }
}

// The direction of the nearest letter before `from` (or from `from` on, forwards).
Strong strongBefore(const QString &text, qsizetype from)
{
    for (qsizetype i = from - 1; i >= 0; --i)
        if (const Strong s = strongOf(text.at(i)); s != Strong::None)
            return s;
    return Strong::None;
}

Strong strongAfter(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (const Strong s = strongOf(text.at(i)); s != Strong::None)
            return s;
    return Strong::None;
}

} // namespace

QString isolateNumbers(const QString &text, Qt::LayoutDirection paragraph)
{
    static const QRegularExpression number(QStringLiteral("\\d+(?:[-/:.,]\\d+)+"));
    QString out;
    qsizetype last = 0;
    auto it = number.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const qsizetype start = match.capturedStart();
        // Leave numbers that already sit inside an isolate alone.
        if (start > 0 && text.at(start - 1).unicode() >= 0x2066 && text.at(start - 1).unicode() <= 0x2068)
            continue;
        // After a Latin letter, or first, a number reads in order as it is; after an
        // Arabic one its separators would turn it around (2025-03-07 as 07-03-2025).
        if (strongBefore(text, start) != Strong::Right)
            continue;
        out += QStringView(text).mid(last, start - last);
        out += ltr(match.captured());
        last = match.capturedEnd();
        // An isolate takes the direction around it: at the end of right-to-left
        // words in a left-to-right paragraph that would be the paragraph's, and the
        // number would move to the far side of the words it belongs to.
        if (paragraph == Qt::LeftToRight && strongAfter(text, last) != Strong::Right)
            out += QChar(0x200F);
    }
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

QString isolateNumbers(const QString &text)
{
    return isolateNumbers(text, text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace DocFormat
