/*
 * Reads a dialog's fields as "name=text" entries, so that two readings can be compared as lists,
 * and waits for a dialog whose card is laid out.
 */
#include "dialog_fields.h"

#include "test_support.h"

#include "widgets/overlay_dialog.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QStringList dialogFieldTexts(const QWidget *dialog)
{
    QStringList texts;
    const auto add = [&texts](const QObject *field, const QString &text) {
        texts << field->objectName() + QLatin1Char('=') + text;
    };
    // The search goes through all depths, so the line edit inside a spin box is read too, under
    // its inner name.
    for (const QLineEdit *field : dialog->findChildren<QLineEdit *>())
        add(field, field->text());
    for (const QPlainTextEdit *field : dialog->findChildren<QPlainTextEdit *>())
        add(field, field->toPlainText());
    for (const QTextEdit *field : dialog->findChildren<QTextEdit *>())
        add(field, field->toPlainText());
    for (const QCalendarWidget *calendar : dialog->findChildren<QCalendarWidget *>())
        add(calendar, calendar->selectedDate().toString(Qt::ISODate));
    return texts;
}

OverlayDialog *shownTopDialog()
{
    OverlayDialog *dialog = nullptr;
    eventually([&dialog] {
        // Looked up anew on each try, since the dialog may open only during the wait.
        dialog = openOverlayDialog<OverlayDialog>();
        return dialog && dialog->card()->isVisible() && dialog->card()->height() > 0;
    });
    return dialog && dialog->card()->isVisible() ? dialog : nullptr;
}
