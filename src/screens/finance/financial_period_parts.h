#pragma once

#include "models/financial_period.h"

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

// What the financial period pages draw alike: the span of a period, the colours and
// symbols of its status, amounts with the currency symbol.
namespace FinancialPeriodParts {

// "1/6/2025": day, month, year without leading zeros.
QString dayText(const QDate &day);
// "1/6/2025 - 31/8/2025".
QString spanText(const FinancialPeriod &period);

// The symbols of the status colours.
enum class StatusSymbol { LockOpen, Lock, LockOutline, Question, Calendar };
struct StatusLook
{
    QColor colour;
    QColor tileFrom, tileTo;
    StatusSymbol chipSymbol;
    StatusSymbol tileSymbol;
};
// By the status compared without regard to case; amber for any other status.
StatusLook statusLook(const QString &status);
QPixmap symbol(StatusSymbol symbol, const QColor &colour, int size);
// An arrow pointing up (true) or down, for a net income.
QPixmap arrow(bool up, const QColor &colour, int size);

// The square tile of a status with its symbol, `size` pixels wide.
QWidget *statusTile(const QString &status, int size, QWidget *parent = nullptr);
// The status as the chip shows it: in English in upper case (OPEN); in Arabic the
// three known statuses by their Arabic names, any other as stored.
QString statusText(const QString &status);
// The status text with its symbol, on a light ground of its colour.
QWidget *statusChip(const QString &status, QWidget *parent = nullptr);

// Aligns a label's text to the leading side of the interface's present direction, whatever
// the direction of the text itself (an Arabic period name in English, dates in Arabic).
void alignLeading(QLabel *label);

// Green for zero or more, red below.
QColor amountColour(double amount);
// The amount as DoubleActions::formatCurrency gives it, in `colour`, followed by the
// currency symbol in the same colour. The amount's label is named `name`.
QWidget *amountWithSymbol(const QByteArray &currency, const QString &name, double amount, const QColor &colour,
                          int fontPx, bool bold, QWidget *parent = nullptr);

} // namespace FinancialPeriodParts
