#include "widgets/currency_input_formatter.h"

#include <QLineEdit>

namespace {
bool isPlainDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (isPlainDigit(c))
            digits.append(c);
    }
    return digits;
}
} // namespace

CurrencyInputFormatter::CurrencyInputFormatter(QLineEdit *field, Sign sign)
    : QObject(field)
    , m_field(field)
    , m_sign(sign)
    , m_last(field->text())
{
    setObjectName(QStringLiteral("currencyInputFormatter"));
    connect(field, &QLineEdit::textEdited, this, &CurrencyInputFormatter::onEdited);
    // The field's own text, not the signal's: QLineEdit emits textEdited before
    // textChanged, and a textChanged of an edit rewritten meanwhile carries the
    // text before the rewrite.
    connect(field, &QLineEdit::textChanged, this, [this] { m_last = m_field->text(); });
}

QString CurrencyInputFormatter::fromDigits(const QString &digits)
{
    if (digits.isEmpty() || digits == QLatin1String("00") || digits == QLatin1String("000"))
        return QString();
    // Leading zeros go; at least three digits remain so that "5" reads 0.05.
    QString d = digits;
    while (d.size() > 3 && d.front() == QLatin1Char('0'))
        d.remove(0, 1);
    while (d.size() < 3)
        d.prepend(QLatin1Char('0'));
    const QString whole = d.left(d.size() - 2);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped.append(QLatin1Char(','));
        grouped.append(whole[i]);
    }
    return grouped + QLatin1Char('.') + d.right(2);
}

std::optional<QString> CurrencyInputFormatter::format(const QString &before, const QString &after, Sign sign)
{
    if (after.contains(QLatin1Char(' ')))
        return std::nullopt;
    const qsizetype minuses = after.count(QLatin1Char('-'));
    if (minuses > 0 && sign == Sign::Refused)
        return std::nullopt;
    // One "-" makes the amount negative; a second one typed into a negative amount
    // takes the sign away again.
    if (minuses > 0) {
        QString unsignedAfter = after;
        unsignedAfter.remove(QLatin1Char('-'));
        QString unsignedBefore = before;
        unsignedBefore.remove(QLatin1Char('-'));
        const std::optional<QString> magnitude = format(unsignedBefore, unsignedAfter, Sign::Refused);
        if (!magnitude)
            return std::nullopt;
        return minuses % 2 == 1 ? QStringLiteral("-") + *magnitude : *magnitude;
    }
    QString digits = digitsOf(after);
    // A separator deleted at the end takes the digit before it along, or nothing would change.
    const bool deletedLastChar = after.size() + 1 == before.size() && before.startsWith(after);
    if (deletedLastChar && !isPlainDigit(before.back()))
        digits.chop(1);
    if (digits.size() > kMaxDigits) {
        // Leading zeros do not count.
        qsizetype zeros = 0;
        while (zeros < digits.size() && digits[zeros] == QLatin1Char('0'))
            ++zeros;
        if (digits.size() - zeros > kMaxDigits)
            return std::nullopt;
    }
    return fromDigits(digits);
}

void CurrencyInputFormatter::onEdited(const QString &text)
{
    const std::optional<QString> formatted = format(m_last, text, m_sign);
    const QString result = formatted.value_or(m_last);
    if (result != text)
        m_field->setText(result);
    m_field->setCursorPosition(int(result.size()));
    m_last = result;
}

void CurrencyInputFormatter::pressDigit(QLineEdit *field, int digit)
{
    QString text = field->text();
    text.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    const std::optional<QString> formatted = format(QString(), text + QString::number(digit));
    if (!formatted)
        return;
    field->setText(*formatted);
    field->setCursorPosition(int(formatted->size()));
}

void CurrencyInputFormatter::pressPoint(QLineEdit *field)
{
    if (field->text().contains(QLatin1Char('.')))
        return;
    field->setText(field->text() + QLatin1Char('.'));
    field->setCursorPosition(int(field->text().size()));
}

void CurrencyInputFormatter::pressClear(QLineEdit *field)
{
    field->clear();
}
