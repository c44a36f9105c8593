#include "widgets/number_entry.h"

#include "utils/amount_text.h"
#include "widgets/entry_refusal.h"

#include <QLineEdit>
#include <QLocale>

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
    connect(entry, &NumberEntry::refused, field, [entry, field](const QString &reason) {
        if (entry->tellsRefusals())
            EntryRefusal::tell(field, reason);
    });
    return entry;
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
