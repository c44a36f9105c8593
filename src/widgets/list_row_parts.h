#pragma once

#include <QString>

class QColor;
class QIcon;
class QLabel;
class QPushButton;
class QTime;

// The small parts the rows of the document and contact lists are made of.
namespace ListRowParts {

// A plain-text label on a transparent background in the given style.
QLabel *label(const QString &text, const QString &css, const QString &objectName = QString());
// Latin texts (numbers, names) in a right-to-left row still start at the row's leading side.
void alignLeading(QLabel *label);
// The currency symbol, 14 px, in a colour.
QLabel *currencySymbol(const QColor &colour);
// A time of day on the twelve-hour clock with Latin digits, as rows show it:
// "07:05 PM" in English, "07:05 م" in Arabic ("ص" before noon).
QString clockText(const QTime &time);
// A 36 px square action button: the icon on a light tint of its colour.
QPushButton *actionButton(const QString &objectName, const QIcon &icon, const QColor &colour);

} // namespace ListRowParts
