#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// The symbols of the splash, login, home and settings screens, drawn on a 24 by 24
// grid like the shared glyphs. Most have an outlined and a filled form (the settings
// panel shows the filled one for the selected tab); symbols that point forward mirror
// right to left.
enum class ShellIcon {
    Sync,
    PointOfSale,
    Inventory,
    Analytics,
    Security,
    Language,
    Login,
    Lock,
    Eye,
    EyeOff,
    Help,
    SupportAgent,
    Email,
    Phone,
    Copy,
    ChevronUp,
    ChevronDown,
    TrendingUp,
    ShoppingCart,
    ReceiptLong,
    People,
    Person,
    Business,
    ManagedAccounts,
    Unfold,
    DesignServices,
    Category,
    AddTask,
    Settings,
    ShoppingBag,
    Receipt,
    TimerOff,
    ArrowForward,
    Info,
    Tune,
    Print,
    Speed,
    Dashboard,
    ImportExport,
    Add,
    Delete,
    MoneyOff,
    List,
    Check,
};

namespace ShellIcons {

void paint(QPainter &painter, const QRectF &target, ShellIcon icon, const QColor &color, bool filled = false,
           Qt::LayoutDirection direction = Qt::LeftToRight);
QPixmap pixmap(ShellIcon icon, const QColor &color, int size, bool filled = false,
               Qt::LayoutDirection direction = Qt::LeftToRight, qreal devicePixelRatio = 2.0);
QIcon icon(ShellIcon icon, const QColor &color, int size = 24, bool filled = false,
           Qt::LayoutDirection direction = Qt::LeftToRight);

} // namespace ShellIcons
