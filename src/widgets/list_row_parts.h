#pragma once

#include <QString>

class QColor;
class QDateTime;
class QIcon;
class QLabel;
class QPushButton;
class QScrollArea;
class QTime;

// The small parts the rows of the document and contact lists are made of.
namespace ListRowParts {

// A plain-text label on a transparent background in the given style.
QLabel *label(const QString &text, const QString &css, const QString &objectName = QString());
// Latin texts (numbers, names) in a right-to-left row still start at the row's leading side.
void alignLeading(QLabel *label);
// The currency symbol, 14 px, in a colour.
QLabel *currencySymbol(const QColor &colour);
// A time of day on the twelve-hour clock with Latin digits, as the title bar's clock and
// the rows show it: "07:05 PM" in English, "07:05 م" in Arabic ("ص" before noon).
QString clockText(const QTime &time);
// How a list writes the time of day in English: on the twelve-hour clock ("07:05 PM") or
// on the 24-hour one ("19:05").
enum class EnglishClock { TwelveHour, TwentyFourHour };
// A row's date and time, "2026-03-15", `gap`, then the time: in English on the list's
// clock, in Arabic always as the title bar writes it ("07:05 م"), whatever the list.
QString dateTimeText(const QDateTime &at, EnglishClock english, const QString &gap = QStringLiteral(" "));
// A 36 px square action button: the icon on a light tint of its colour.
QPushButton *actionButton(const QString &objectName, const QIcon &icon, const QColor &colour);
// Lays out now the rows just placed in `scroll` (and the scroll bar a longer page brings,
// which the scroll area shows in a call it queues and which narrows the rows once more),
// and asks now for the repaints of the widgets just shown: done after the window's next
// repaint, they would take another, a new page painted twice.
void layOutNow(QScrollArea *scroll);

} // namespace ListRowParts
