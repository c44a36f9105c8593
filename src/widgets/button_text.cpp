/*
 * Doubles ampersands for button labels; set() does it itself, so give it unescaped text.
 */
#include "widgets/button_text.h"

#include <QAbstractButton>

QString ButtonText::literal(const QString &text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void ButtonText::set(QAbstractButton *button, const QString &text)
{
    button->setText(literal(text));
}
