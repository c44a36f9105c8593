#include "widgets/number_entry.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace {

// An Arabic-Indic or Eastern Arabic-Indic digit as its ASCII digit, the Arabic decimal
// separator as a point; any other character as it is.
QChar plainCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x0660 && u <= 0x0669)
        return QChar(u'0' + (u - 0x0660));
    if (u >= 0x06F0 && u <= 0x06F9)
        return QChar(u'0' + (u - 0x06F0));
    if (u == 0x066B)
        return QLatin1Char('.');
    return c;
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

QValidator::State NumberEntry::validate(QString &input, int &) const
{
    // The same number of characters: the cursor stays where it is.
    for (QChar &c : input)
        c = plainCharacter(c);
    // Every text the rule lets through counts as finished, the empty one and a lone point
    // included (they read as nothing), so that the field reports the end of editing.
    return accepts(input) ? Acceptable : Invalid;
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
