#include "widgets/currency_input_formatter.h"

#include "utils/amount_text.h"
#include "utils/double_actions.h"
#include "widgets/entry_refusal.h"
#include "widgets/typed_edit.h"

#include <QLineEdit>
#include <QScopedValueRollback>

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

// Whether a figure holds only what an amount is written with: digits, grouping commas and
// a point.
bool holdsOnlyFigures(const QString &text)
{
    for (const QChar c : text)
        if (!isPlainDigit(c) && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
    return true;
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

void setReason(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
}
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
    connect(this, &CurrencyInputFormatter::refused, field, [this](const QString &reason) {
        if (m_tellsRefusals)
            EntryRefusal::tell(m_field, reason);
    });
    if (entry == Entry::AsTyped) {
        connect(field, &QLineEdit::editingFinished, this, [this] {
            // Digits typed after a refused key are no amount to settle.
            if (m_over)
                return;
            const QString shown = settled(m_field->text());
            if (shown != m_field->text())
                m_field->setText(shown);
        });
    }
    // The field's own text, not the signal's: QLineEdit emits textEdited before
    // textChanged, and a textChanged of an edit rewritten meanwhile carries the
    // text before the rewrite.
    connect(field, &QLineEdit::textChanged, this, [this] {
        // A text the program put into the field (no edit of the user's) ends a hold.
        if (!m_editing && m_field->text() != m_last)
            endHold();
        m_last = m_field->text();
    });
    field->installEventFilter(this);
}

CurrencyInputFormatter *CurrencyInputFormatter::of(const QLineEdit *field)
{
    return field ? field->findChild<CurrencyInputFormatter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString CurrencyInputFormatter::heldReasonOf(const QLineEdit *field)
{
    const CurrencyInputFormatter *formatter = of(field);
    return formatter ? formatter->heldReason() : QString();
}

QString CurrencyInputFormatter::heldReason() const
{
    if (!m_over || !m_heldAt)
        return QString();
    // Worked out again, in the interface's language of now.
    return refusal(*m_heldAt, m_refusedEdit, m_sign, m_entry) + QLatin1Char('\n') + EntryRefusal::clearToRetype();
}

bool CurrencyInputFormatter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (const std::optional<bool> typing = TypedEdit::typingAfter(event))
            m_typing = *typing;
    }
    return QObject::eventFilter(watched, event);
}

void CurrencyInputFormatter::settleHold()
{
    if (!m_heldAt)
        return;
    const QString text = m_field->text();
    const bool over = !m_heldAt->startsWith(text);
    // Cleared back to what it held when the key was refused, or below it.
    if (!over && (text != *m_heldAt || m_over)) {
        endHold();
        return;
    }
    if (over != m_over) {
        m_over = over;
        Q_EMIT heldChanged();
    }
}

void CurrencyInputFormatter::endHold()
{
    m_heldAt.reset();
    m_refusedEdit.clear();
    if (m_over) {
        m_over = false;
        Q_EMIT heldChanged();
    }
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

std::optional<QString> CurrencyInputFormatter::formatTyped(const QString &before, const QString &after, QString *why)
{
    QString typed = after;
    // What is typed at the end of the starting "0.00" replaces it.
    if (before == kStartingText && after.size() > before.size() && after.startsWith(before))
        typed = after.mid(before.size());
    QString whole, decimals;
    bool point = false;
    for (const QChar c : typed) {
        if (isPlainDigit(c))
            (point ? decimals : whole).append(c);
        else if (c == QLatin1Char('.')) {
            if (point) {
                setReason(why, EntryRefusal::characters());
                return std::nullopt;
            }
            point = true;
        } else if (c != QLatin1Char(',')) {
            setReason(why, EntryRefusal::characters());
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
            return formatTyped(QString(), shorter, why);
        }
    }
    if (decimals.size() > 2) {
        setReason(why, EntryRefusal::decimals(2));
        return std::nullopt;
    }
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    if (whole.size() > kMaxDigits - 2) {
        setReason(why, EntryRefusal::limit());
        return std::nullopt;
    }
    if (!point)
        return whole.isEmpty() ? QString() : grouped(whole);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return grouped(whole) + QLatin1Char('.') + decimals;
}

std::optional<QString> CurrencyInputFormatter::format(const QString &before, const QString &after, Sign sign,
                                                      Entry entry)
{
    return formatted(before, after, sign, entry, nullptr);
}

QString CurrencyInputFormatter::refusal(const QString &before, const QString &after, Sign sign, Entry entry)
{
    QString why;
    return formatted(before, after, sign, entry, &why) ? QString() : why;
}

std::optional<QString> CurrencyInputFormatter::formatted(const QString &before, const QString &rawAfter, Sign sign,
                                                         Entry entry, QString *why)
{
    // The same digits give the same amount, typed or pasted with blanks between them.
    const QString after = AmountText::plainFigure(rawAfter);
    const qsizetype minuses = after.count(QLatin1Char('-'));
    if (minuses > 0 && sign == Sign::Refused) {
        setReason(why, EntryRefusal::negative());
        return std::nullopt;
    }
    // One "-" makes the amount negative; a second one typed into a negative amount
    // takes the sign away again.
    if (minuses > 0) {
        QString unsignedAfter = after;
        unsignedAfter.remove(QLatin1Char('-'));
        QString unsignedBefore = before;
        unsignedBefore.remove(QLatin1Char('-'));
        const std::optional<QString> magnitude = formatted(unsignedBefore, unsignedAfter, Sign::Refused, entry, why);
        if (!magnitude)
            return std::nullopt;
        return minuses % 2 == 1 ? QStringLiteral("-") + *magnitude : *magnitude;
    }
    if (entry == Entry::AsTyped)
        return formatTyped(before, after, why);
    // Digits, grouping and a point; a letter is no part of an amount (a pasted "12abc"
    // is not 0.12).
    if (!holdsOnlyFigures(after)) {
        setReason(why, EntryRefusal::characters());
        return std::nullopt;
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
        if (digits.size() - zeros > kMaxDigits) {
            setReason(why, EntryRefusal::limit());
            return std::nullopt;
        }
    }
    return fromDigits(digits);
}

void CurrencyInputFormatter::onEdited(const QString &text)
{
    QString why;
    const std::optional<QString> shown = formatted(m_last, text, m_sign, m_entry, &why);
    const QString result = shown.value_or(m_last);
    {
        const QScopedValueRollback editing(m_editing, true);
        if (result != text)
            m_field->setText(result);
    }
    m_field->setCursorPosition(int(result.size()));
    m_last = result;
    // A key refused holds what is typed after it; a paste refused leaves nothing behind.
    if (!shown && m_typing && !m_heldAt) {
        m_heldAt = result;
        m_refusedEdit = text;
    }
    settleHold();
    // Told once the field holds its text again.
    if (!shown)
        Q_EMIT refused(why);
}

QString CurrencyInputFormatter::pressDigit(QLineEdit *field, int digit)
{
    QString text = field->text();
    text.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    QString why;
    const std::optional<QString> shown = formatted(QString(), text + QString::number(digit), Sign::Refused,
                                                   Entry::Hundredths, &why);
    if (!shown)
        return why;
    field->setText(*shown);
    field->setCursorPosition(int(shown->size()));
    return QString();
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
