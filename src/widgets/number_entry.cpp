#include "widgets/number_entry.h"

#include "utils/amount_text.h"
#include "widgets/entry_refusal.h"
#include "widgets/typed_edit.h"

#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>
#include <QStyle>

#include <cmath>

namespace {

// What the field takes of a text: the figure as every figure field reads it, without
// thousands separators.
QString plain(const QString &text)
{
    return AmountText::plainFigure(text).remove(QLatin1Char(','));
}

} // namespace

NumberEntry::NumberEntry(int decimals, QObject *parent)
    : QValidator(parent)
    , m_decimals(decimals)
{
}

NumberEntry *NumberEntry::install(QLineEdit *field, int decimals)
{
    auto *entry = new NumberEntry(decimals, field);
    entry->setObjectName(QStringLiteral("numberEntry"));
    field->setValidator(entry);
    entry->watch(field);
    connect(entry, &NumberEntry::refused, field, [entry, field](const QString &reason) {
        if (entry->tellsRefusals())
            EntryRefusal::tell(field, reason);
    });
    return entry;
}

NumberEntry *NumberEntry::of(const QLineEdit *field)
{
    return field ? qobject_cast<NumberEntry *>(const_cast<QValidator *>(field->validator())) : nullptr;
}

bool NumberEntry::holds(const QLineEdit *field)
{
    const NumberEntry *entry = of(field);
    return entry && entry->typedOverRefusal();
}

QString NumberEntry::heldReason() const
{
    if (!m_over)
        return QString();
    return refusal(m_refusedText) + QLatin1Char('\n') + EntryRefusal::clearToRetype();
}

void NumberEntry::watch(QLineEdit *field)
{
    m_field = field;
    m_last = field->text();
    field->installEventFilter(this);
    // Before the owner hears of an edit, the hold is settled.
    connect(this, &NumberEntry::refused, this, &NumberEntry::onRefused);
    connect(field, &QLineEdit::textEdited, this, &NumberEntry::onEdited);
    connect(field, &QLineEdit::textChanged, this, &NumberEntry::onChanged);
}

bool NumberEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (const std::optional<bool> typing = TypedEdit::typingAfter(event))
            m_typing = *typing;
    }
    return QValidator::eventFilter(watched, event);
}

void NumberEntry::typeKey(const QString &text)
{
    if (!m_field)
        return;
    const QScopedValueRollback typing(m_typing, true);
    QString input = text;
    int pos = int(input.size());
    if (validate(input, pos) != Acceptable)
        return;
    // Settled as a typed edit before the owner hears of the change.
    onEdited(input);
    m_field->setText(input);
}

void NumberEntry::onRefused()
{
    // A paste refused holds nothing: what it was is gone.
    if (!m_field || !m_typing)
        return;
    if (!m_heldAt) {
        m_heldAt = m_last;
        m_refusedText = m_lastRefused;
    }
}

void NumberEntry::onEdited(const QString &text)
{
    m_last = text;
    // Cleared back to what it held when the key was refused, or less, it holds what it shows.
    const bool over = m_heldAt && !m_heldAt->startsWith(text);
    if (!over)
        m_heldAt.reset();
    setOver(over);
    if (over && m_tellsRefusals)
        EntryRefusal::tell(m_field, heldReason());
}

void NumberEntry::onChanged()
{
    // The text just edited (textEdited comes first when a person types; a scan taken back
    // puts its text in first, then tells it edited), or a text the program put in.
    if (m_field->text() == m_last)
        return;
    m_last = m_field->text();
    m_heldAt.reset();
    setOver(false);
}

void NumberEntry::setOver(bool over)
{
    if (over == m_over)
        return;
    m_over = over;
    m_field->setProperty("held", over);
    m_field->style()->unpolish(m_field);
    m_field->style()->polish(m_field);
    Q_EMIT heldChanged();
}

bool NumberEntry::accepts(const QString &text) const
{
    bool point = false;
    int decimals = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            if (point || m_decimals == 0)
                return false;
            point = true;
        } else if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            if (point && ++decimals > m_decimals)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

QString NumberEntry::refusal(const QString &text) const
{
    if (accepts(text))
        return QString();
    if (text.contains(QLatin1Char('-')))
        return EntryRefusal::negative();
    bool point = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            if (point)
                return EntryRefusal::characters();
            point = true;
        } else if (c.unicode() < u'0' || c.unicode() > u'9') {
            return EntryRefusal::characters();
        }
    }
    return EntryRefusal::decimals(m_decimals);
}

QValidator::State NumberEntry::validate(QString &input, int &pos) const
{
    const QString kept = plain(input);
    const QString why = refusal(kept);
    if (!why.isEmpty()) {
        m_lastRefused = kept;
        Q_EMIT refused(why);
        return Invalid;
    }
    // The cursor stays after the characters it stood after.
    pos = int(plain(input.left(pos)).size());
    input = kept;
    // Every text the rule lets through counts as finished, the empty one and a lone point
    // included (they read as nothing), so that the field reports the end of editing.
    return Acceptable;
}

std::optional<double> NumberEntry::read(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("."))
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString NumberEntry::text(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    QString shown = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shown.indexOf(QLatin1Char('.'));
    if (point >= 0 && shown.size() - point - 1 > decimals) {
        const double scale = std::pow(10.0, decimals);
        shown = QString::number(std::round(value * scale) / scale, 'f', decimals);
        while (shown.contains(QLatin1Char('.')) && shown.endsWith(QLatin1Char('0')))
            shown.chop(1);
        if (shown.endsWith(QLatin1Char('.')))
            shown.chop(1);
    }
    if (shown == QLatin1String("-0"))
        shown = QStringLiteral("0");
    return shown;
}
