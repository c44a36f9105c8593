#include "widgets/currency_input_formatter.h"

#include "utils/amount_text.h"
#include "utils/double_actions.h"

#include <QLineEdit>

namespace {
bool isPlainDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// An Arabic-Indic or Eastern Arabic-Indic digit as its ASCII digit; any other character
// as it is.
QChar asciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x0660 && u <= 0x0669)
        return QChar(u'0' + (u - 0x0660));
    if (u >= 0x06F0 && u <= 0x06F9)
        return QChar(u'0' + (u - 0x06F0));
    return c;
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (const QChar d = asciiDigit(c); isPlainDigit(d))
            digits.append(d);
    }
    return digits;
}

// What a pasted or typed amount may carry besides its figures and that reads as nothing:
// spaces of every width (a spreadsheet's thousands), line ends, tabs and the other control
// and format characters (direction marks).
bool isBlank(QChar c)
{
    const QChar::Category category = c.category();
    return c.isSpace() || category == QChar::Other_Control || category == QChar::Other_Format;
}

QString withoutBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isBlank(c))
            out.append(c);
    return out;
}

QString grouped(const QString &whole)
{
    QString out;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(whole[i]);
    }
    return out;
}

// The text a new field starts with: typing after it replaces it.
const QString kStartingText = QStringLiteral("0.00");
} // namespace

CurrencyInputFormatter::CurrencyInputFormatter(QLineEdit *field, Sign sign, Entry entry)
    : QObject(field)
    , m_field(field)
    , m_sign(sign)
    , m_entry(entry)
    , m_last(field->text())
{
    setObjectName(QStringLiteral("currencyInputFormatter"));
    connect(field, &QLineEdit::textEdited, this, &CurrencyInputFormatter::onEdited);
    if (entry == Entry::AsTyped) {
        connect(field, &QLineEdit::editingFinished, this, [this] {
            const QString shown = settled(m_field->text());
            if (shown != m_field->text())
                m_field->setText(shown);
        });
    }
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
    return grouped(d.left(d.size() - 2)) + QLatin1Char('.') + d.right(2);
}

QString CurrencyInputFormatter::settled(const QString &text)
{
    const std::optional<double> value = AmountText::readSigned(text);
    if (!value)
        return text;
    return DoubleActions::formatCurrency(*value);
}

std::optional<QString> CurrencyInputFormatter::formatTyped(const QString &before, const QString &after)
{
    QString typed = after;
    // What is typed at the end of the starting "0.00" replaces it.
    if (before == kStartingText && after.size() > before.size() && after.startsWith(before))
        typed = after.mid(before.size());
    QString whole, decimals;
    bool point = false;
    for (const QChar raw : typed) {
        const QChar c = asciiDigit(raw);
        if (isPlainDigit(c))
            (point ? decimals : whole).append(c);
        else if (c == QLatin1Char('.') || c == QChar(0x066B)) {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c != QLatin1Char(',') && c != QChar(0x066C)) {
            return std::nullopt;
        }
    }
    // A separator deleted by itself takes the digit before it along, or nothing would change.
    if (after.size() + 1 == before.size()) {
        qsizetype at = 0;
        while (at < after.size() && after[at] == before[at])
            ++at;
        if (before[at] == QLatin1Char(',') && after.mid(at) == before.mid(at + 1) && at > 0) {
            QString shorter = after;
            shorter.remove(at - 1, 1);
            return formatTyped(QString(), shorter);
        }
    }
    if (decimals.size() > 2)
        return std::nullopt;
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    if (whole.size() > kMaxDigits - 2)
        return std::nullopt;
    if (!point)
        return whole.isEmpty() ? QString() : grouped(whole);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return grouped(whole) + QLatin1Char('.') + decimals;
}

std::optional<QString> CurrencyInputFormatter::format(const QString &before, const QString &rawAfter, Sign sign,
                                                      Entry entry)
{
    // The same digits give the same amount, typed or pasted with blanks between them.
    const QString after = withoutBlanks(rawAfter);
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
        const std::optional<QString> magnitude = format(unsignedBefore, unsignedAfter, Sign::Refused, entry);
        if (!magnitude)
            return std::nullopt;
        return minuses % 2 == 1 ? QStringLiteral("-") + *magnitude : *magnitude;
    }
    if (entry == Entry::AsTyped)
        return formatTyped(before, after);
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
    const std::optional<QString> formatted = format(m_last, text, m_sign, m_entry);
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
