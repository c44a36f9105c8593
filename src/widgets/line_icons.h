#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Symbols of the shared forms and lists (search, edit, lock, crop ...), drawn as strokes
// on a 24 by 24 grid; the shell's own symbols are in glyphs.h.
enum class LineIcon {
    Search,
    SearchOff,
    Edit,
    PersonAdd,
    People,
    Lock,
    Eye,
    EyeOff,
    Crop,
    Save,
    Info,
    CheckBox,
    CheckBoxBlank,
    Add,
    Sort,
    ExpandMore,
    Calendar,
    OpenInNew,
    Briefcase,
    Wallet,
    AddCircle,
};

namespace LineIcons {

QPixmap pixmap(LineIcon icon, const QColor &color, int size, qreal devicePixelRatio = 2.0);
QIcon icon(LineIcon icon, const QColor &color, int size = 24);

} // namespace LineIcons
