#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

// What a toast over a window may not cover, read off the widgets as a user sees them.
namespace ToastCover {

using Named = QList<std::pair<QString, QRect>>;

// Where the widget lies in its window.
QRect inWindow(const QWidget *widget);
// The part of the widget its window shows: inside every widget around it.
QRect shownPart(const QWidget *widget);

// What of `layer` (the screen, or the open dialog that takes the clicks) a toast may not
// cover, each named, in the window's coordinates, as far as the window shows it: every
// shown button, field, scroll bar and tab bar (enabled or not: what a disabled one says is
// read), the drawn text or picture of every label, the rows in view of every list and
// table (each row's cells) and the tables' headers. Nothing inside a toast or message.
Named keptClear(const QWidget *layer);

// The toasts and messages `window` shows (in its message strip), named, where they are
// drawn.
Named alertsShown(const QWidget *window);

// Each alert of `alerts` that meets a rectangle of `kept`, as "<alert> covers <what>".
QStringList covered(const Named &alerts, const Named &kept);

// Where a shown widget stands in the window, to tell later whether it moved.
struct Place
{
    QPointer<const QWidget> widget;
    QString name;
    QRect rect;
};
// Each shown widget of `root` (itself included).
QList<Place> placesOf(const QWidget *root);
// The widget alone.
Place placeOf(const QWidget *widget);
// Each widget of `before` still there that stands elsewhere now or is no longer shown,
// as "<widget> (x,y wxh) -> (x,y wxh)" or "<widget> hidden".
QStringList moved(const QList<Place> &before);

} // namespace ToastCover
