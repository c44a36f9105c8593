#include "screens/catalog/item_form_parts.h"

#include "widgets/entry_refusal.h"
#include "widgets/theme.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using Theme::Swatch;

namespace {

QString itemFieldCss(bool invalid, bool readOnly)
{
    const QColor border = invalid ? Theme::main(Swatch::Red) : Theme::shade(Swatch::Grey, 300);
    const QColor focus = invalid ? Theme::main(Swatch::Red) : Theme::primary;
    const int width = invalid ? 2 : 1;
    return QStringLiteral("QLineEdit, QComboBox { background: %1; border: %2px solid %3; border-radius: 8px;"
                          " padding: %4px 10px; font-size: 14px; min-height: 20px; }"
                          "QLineEdit:focus, QComboBox:focus { border: 2px solid %5; padding: %6px 9px; }"
                          "QComboBox::drop-down { border: none; width: 26px; }")
        .arg(Theme::cssColor(readOnly ? Theme::shade(Swatch::Grey, 200) : Theme::shade(Swatch::Grey, 50)))
        .arg(width)
        .arg(Theme::cssColor(border))
        .arg(invalid ? 8 : 9)
        .arg(Theme::cssColor(focus))
        .arg(8);
}

} // namespace

namespace ItemFormParts {

void mark(QWidget *field, const QString &error, bool readOnly)
{
    field->setProperty("error", error);
    field->setStyleSheet(itemFieldCss(!error.isEmpty(), readOnly));
}

QLabel *label(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    return label;
}

QWidget *labelled(QLabel *label, QWidget *field, QWidget *below)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(field);
    if (below)
        layout->addWidget(below);
    return box;
}

QPushButton *squareButton(const QString &name, const QIcon &icon, const QColor &tint)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    QColor fill = tint;
    fill.setAlpha(30);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }")
                              .arg(fill.name(QColor::HexArgb)));
    return button;
}

void filter(QLineEdit *field, QString (*filter)(const QString &))
{
    // The text last taken, and while a refusal holds, what the field held then.
    struct Hold
    {
        QString last;
        std::optional<QString> heldAt;
        QString reason;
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
            field->setProperty("held", QString());
        }
    });
    QObject::connect(field, &QLineEdit::textEdited, field, [field, filter, hold](const QString &text) {
        const QString kept = filter(text);
        field->setProperty("typing", true);
        // Grouping commas are no refusal: the filter drops them, as it always did.
        if (kept != QString(text).remove(QLatin1Char(','))) {
            static const QRegularExpression notFigure(QStringLiteral("[^0-9.,]"));
            const bool whole = filter(QStringLiteral("0.5")) != QStringLiteral("0.5");
            QString reason = EntryRefusal::characters();
            if (text.contains(QLatin1Char('-')))
                reason = EntryRefusal::negative();
            else if (!text.contains(notFigure) && text.count(QLatin1Char('.')) == 1)
                reason = EntryRefusal::decimals(whole ? 0 : 2);
            const int cursor = std::min<int>(field->cursorPosition(), int(hold->last.size()));
            field->setText(hold->last);
            field->setCursorPosition(cursor);
            if (!hold->heldAt) {
                hold->heldAt = hold->last;
                hold->reason = reason;
            }
            EntryRefusal::tell(field, reason);
        } else {
            if (kept != text)
                field->setText(kept);
            hold->last = kept;
            if (hold->heldAt && (kept == *hold->heldAt || kept.isEmpty()))
                hold->heldAt.reset();
        }
        field->setProperty("typing", false);
        field->setProperty("held", hold->heldAt && hold->last != *hold->heldAt
                                       ? hold->reason + QLatin1Char('\n') + EntryRefusal::clearToRetype()
                                       : QString());
    });
}

QString heldReason(const QLineEdit *field)
{
    return field->property("held").toString();
}

} // namespace ItemFormParts
