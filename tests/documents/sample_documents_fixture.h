#pragma once

#include "models/bond.h"
#include "models/buy.h"
#include "models/device.h"
#include "models/sell.h"

#include <QByteArray>
#include <QDateTime>

// Records to print in the document tests.
namespace Samples {

inline const QDateTime when(QDate(2025, 3, 7), QTime(14, 5, 9, 120), Qt::LocalTime);

Device device();
// A sale of `lines` lines named "Item 1", "Item 2", ... (quantity 2, price 10, tax
// 1.5 each) with its totals; the customer has no tax number.
Sell sell(int lines, const QString &type = QStringLiteral("Cash"));
// A sales document of one line "مياه" of the unit "قطعة" as the helpers store it: a
// return below zero (its quantity -2 too, 50.00 back), a credit or debit note above zero
// with the price difference 25 on 2 units, its line named with the English suffix that
// notes stored before carried (" (Price Adjustment)").
Sell refund(const QString &type);
// A purchase of `lines` lines named "Line 1", ... (quantity 3, price 20, tax 3).
Buy buy(int lines, const QString &type = QStringLiteral("Cash"));
Bond bond(const QString &type = QStringLiteral("outgoing"));
// A small PNG picture and the currency sign's SVG.
QByteArray logo();
QByteArray currencySymbol();

} // namespace Samples
