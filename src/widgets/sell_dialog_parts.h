#pragma once

#include "widgets/dialog_header.h"

#include <QColor>
#include <QString>

class QFrame;
class QImage;
class QLabel;
class QPixmap;
class QPushButton;
class QWidget;

// Pieces the selling dialogs and the item and unit pickers share: the coloured header
// with a subtitle, the filled and outlined buttons, the empty-state block and the
// pictures of catalog records.
namespace SellDialogParts {

// A header band: icon, title, an optional subtitle under it and the close mark.
QFrame *header(const QString &objectName, const QColor &colour, QLabel *icon, QLabel *title, QLabel *subtitle,
               QPushButton *close);
// The checkout dialogs' band: a 44-pixel symbol tile, the title of the given size over
// the subtitle, and a 34-pixel close mark.
DialogHeader::Look checkoutHeaderLook(QLabel *subtitle, int titleSize);
void styleFilled(QPushButton *button, const QColor &colour);
void styleOutlined(QPushButton *button, const QColor &colour);
// A centred column: an icon, a bold title and a grey text.
QWidget *emptyState(const QString &objectName, QLabel *icon, QLabel *title, QLabel *text);

// The picture of an item, service or add-on: only a regular file inside the
// application-support folder, decoded within the picture limits, scaled to cover the
// size; a null pixmap otherwise (the caller shows its placeholder).
QPixmap recordPicture(const QString &path, int width, int height);

} // namespace SellDialogParts
