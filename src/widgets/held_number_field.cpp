#include "widgets/held_number_field.h"

#include "widgets/entry_refusal.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>

namespace HeldNumberField {

namespace {

enum class Why { Characters, Negative, TwoDecimals, WholeOnly };

QString textOf(Why why)
{
    switch (why) {
    case Why::Negative:
        return EntryRefusal::negative();
    case Why::TwoDecimals:
        return EntryRefusal::decimals(2);
    case Why::WholeOnly:
        return EntryRefusal::decimals(0);
    case Why::Characters:
        break;
    }
    return EntryRefusal::characters();
}

} // namespace

void attach(QLineEdit *field, QString (*filter)(const QString &))
{
    // The text last taken, and while a refusal holds, what the field held then.
    struct Hold
    {
        QString last;
        std::optional<QString> heldAt;
        // Why, kept as what to say rather than the words, so that it is told in the
        // interface's language of the moment it is asked.
        Why reason = Why::Characters;
    };
    auto hold = std::make_shared<Hold>();
    hold->last = field->text();
    QObject::connect(field, &QLineEdit::textChanged, field, [field, hold](const QString &text) {
        // A text the program puts in ends the hold; a typed one is settled below. A refused
        // edit is still told as changed once the field holds its text again: not a new text.
        if (text != field->text())
            return;
        if (!field->isModified() && !field->property("typing").toBool()) {
            hold->last = text;
            hold->heldAt.reset();
            field->setProperty("held", -1);
        }
    });
    QObject::connect(field, &QLineEdit::textEdited, field, [field, filter, hold](const QString &text) {
        const QString kept = filter(text);
        field->setProperty("typing", true);
        // Grouping commas are no refusal: the filter drops them, as it always did.
        if (kept != QString(text).remove(QLatin1Char(','))) {
            static const QRegularExpression notFigure(QStringLiteral("[^0-9.,]"));
            const bool whole = filter(QStringLiteral("0.5")) != QStringLiteral("0.5");
            Why reason = Why::Characters;
            if (text.contains(QLatin1Char('-')))
                reason = Why::Negative;
            else if (!text.contains(notFigure) && text.count(QLatin1Char('.')) == 1)
                reason = whole ? Why::WholeOnly : Why::TwoDecimals;
            const int cursor = std::min<int>(field->cursorPosition(), int(hold->last.size()));
            field->setText(hold->last);
            field->setCursorPosition(cursor);
            if (!hold->heldAt) {
                hold->heldAt = hold->last;
                hold->reason = reason;
            }
            EntryRefusal::tell(field, textOf(reason));
        } else {
            if (kept != text)
                field->setText(kept);
            hold->last = kept;
            if (hold->heldAt && (kept == *hold->heldAt || kept.isEmpty()))
                hold->heldAt.reset();
        }
        field->setProperty("typing", false);
        field->setProperty("held", hold->heldAt && hold->last != *hold->heldAt ? int(hold->reason) : -1);
    });
}

QString heldReason(const QLineEdit *field)
{
    bool ok = false;
    const int why = field->property("held").toInt(&ok);
    return ok && why >= 0 ? textOf(Why(why)) + QLatin1Char('\n') + EntryRefusal::clearToRetype() : QString();
}

} // namespace HeldNumberField
