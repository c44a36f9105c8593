#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The symbols of the finance screens that the shell's set lacks: the chart of accounts,
// a bank building, a falling trend, a wallet, two opposed arrows (a transfer) and a
// funnel (a filter).
enum class FinanceIcon { AccountTree, Bank, TrendingDown, Wallet, Swap, Filter };

namespace FinanceIcons {

QPixmap pixmap(FinanceIcon icon, const QColor &color, int size, qreal devicePixelRatio = 2.0);
QIcon icon(FinanceIcon icon, const QColor &color, int size = 24);

} // namespace FinanceIcons
