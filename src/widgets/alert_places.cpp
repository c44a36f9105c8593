#include "widgets/alert_places.h"

#include "widgets/overlay_dialog.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QWidget>

#include <limits>

namespace AlertPlaces {

namespace {

void lookThrough(const QWidget *container, const QWidget *host, Areas &areas,
                 const std::function<void(QWidget *)> &looked)
{
    for (QObject *object : container->children()) {
        if (!object->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(object);
        if (widget->isWindow() || widget->property("alertLayer").toBool() || qobject_cast<OverlayDialog *>(widget))
            continue;
        // A hidden widget is followed too: it may show (a list's page bar once it has loaded).
        if (looked)
            looked(widget);
        if (!widget->isVisible())
            continue;
        const QRect place(widget->mapTo(host, QPoint(0, 0)), widget->size());
        if (widget->property("keepClearOfAlerts").toBool()) {
            areas.controls.append(place);
            areas.bars.append(place);
        } else if (qobject_cast<QAbstractButton *>(widget)) {
            areas.controls.append(place);
        } else if (!qobject_cast<QAbstractScrollArea *>(widget)) {
            // What scrolls with a list or a page (its rows' buttons) comes into view by
            // scrolling: an alert may lie over it for its few seconds.
            lookThrough(widget, host, areas, looked);
        }
    }
}

} // namespace

Areas keptClear(const QWidget *host, const std::function<void(QWidget *)> &looked)
{
    Areas areas;
    if (host)
        lookThrough(host, host, areas, looked);
    return areas;
}

int ceiling(const QWidget *host)
{
    int lowest = 0;
    for (const QWidget *widget : host->findChildren<QWidget *>()) {
        if (widget->property("keepAlertsBelow").toBool() && widget->isVisible())
            lowest = qMax(lowest, widget->mapTo(host, QPoint(0, widget->height())).y());
    }
    return lowest;
}

int clearLift(const QList<QRect> &areas, int left, int right, int top, int bottom, int highest, int gap)
{
    int lift = 0;
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect &area : areas) {
            if (area.left() >= right || area.left() + area.width() <= left)
                continue;
            // The band, lifted, crosses the area or comes nearer to it than the gap: it
            // rises until its bottom keeps the gap above the area.
            if (top - lift < area.top() + area.height() + gap && bottom - lift > area.top() - gap) {
                lift = bottom - (area.top() - gap);
                moved = true;
            }
        }
        if (top - lift < highest)
            return -1;
    }
    return lift;
}

int liftFor(const Areas &areas, int left, int right, int top, int bottom, int highest)
{
    if (const int lift = clearLift(areas.controls, left, right, top, bottom, highest); lift >= 0)
        return lift;
    return qMax(0, clearLift(areas.bars, left, right, top, bottom, std::numeric_limits<int>::min() / 2));
}

} // namespace AlertPlaces
