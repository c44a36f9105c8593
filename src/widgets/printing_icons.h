#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The symbols of the printing settings pages (invoice options, shop details,
// printers), drawn on a 24 by 24 grid like the shared glyphs.
enum class PrintingIcon {
    Bolt,
    BoltOff,
    ToggleOn,
    ToggleOff,
    NumberedList,
    Tag,
    Save,
    Star,
    StarOutline,
    Edit,
    Document,
    Receipt,
    Printer,
    PrinterOff,
    Computer,
    Upload,
    Image,
    Phone,
    PhoneOff,
    Business,
    Note,
    Category,
    Add,
    Close,
    Check,
    Error,
    Warning,
    Delete,
    CheckBoxOn,
    CheckBoxOff,
};

namespace PrintingIcons {

QPixmap pixmap(PrintingIcon icon, const QColor &color, int size, qreal devicePixelRatio = 2.0);
QIcon icon(PrintingIcon icon, const QColor &color, int size = 24);

} // namespace PrintingIcons
