#include "drawn_alike.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>

bool drawnAlike(QWidget *shown, QWidget *fresh)
{
    fresh->setParent(shown->parentWidget());
    fresh->setGeometry(shown->geometry());
    fresh->show();
    // Both laid out as they stand before they are drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage drawn = shown->grab().toImage();
    const QImage made = fresh->grab().toImage();
    fresh->hide();
    return !drawn.isNull() && drawn == made;
}
