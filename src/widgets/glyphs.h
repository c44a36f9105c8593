#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// The program's own line symbols, drawn on a 24 by 24 grid and scaled to any size.
// Symbols that point somewhere (back, logout, backspace) mirror right to left.
enum class Glyph {
    ArrowBack,
    Minimise,
    FullScreen,
    ExitFullScreen,
    Close,
    Person,
    Clock,
    Logout,
    Warning,
    Error,
    CheckCircle,
    Check,
    Delete,
    Backspace,
    Dot,
    Money,
    Receipt,
    Inventory,
    History,
    Cancel,
};

namespace Glyphs {

void paint(QPainter &painter, const QRectF &target, Glyph glyph, const QColor &color,
           Qt::LayoutDirection direction = Qt::LeftToRight);
QPixmap pixmap(Glyph glyph, const QColor &color, int size, qreal devicePixelRatio = 2.0,
               Qt::LayoutDirection direction = Qt::LeftToRight);
QIcon icon(Glyph glyph, const QColor &color, int size = 24, Qt::LayoutDirection direction = Qt::LeftToRight);

} // namespace Glyphs
