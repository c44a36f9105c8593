#pragma once

#include <QList>
#include <QRect>

#include <functional>

class QWidget;

// Where toasts and floating messages may stand over a window, one rule for every page:
// they keep clear of the page's fixed controls, that is every shown button that does not
// scroll with a list or a page (a list's page bar, a form's "Save & Print", the checkout
// and payment buttons, "Add Customer") and every shown widget a page marks with the
// property keepClearOfAlerts (the bars it keeps whole: the selling and purchase screens'
// totals, a page bar); and they never rise over a shown widget with the property
// keepAlertsBelow (the title bar with its window buttons, back arrow and language switch).
// Alerts mark themselves with the property alertLayer and are never kept clear of.
namespace AlertPlaces {

struct Areas
{
    // Every fixed control kept clear, the marked bars among them.
    QList<QRect> controls;
    // The marked bars alone.
    QList<QRect> bars;
};

// The areas kept clear inside `host`, in the host's coordinates. Overlay dialogs inside
// the host are left out (their cards are kept clear as a whole by the toasts). Every
// widget looked through is handed to `looked`, so that a caller can follow the page's
// changes (a page bar shown once its list has loaded).
Areas keptClear(const QWidget *host, const std::function<void(QWidget *)> &looked = {});

// The highest place an alert may take in `host`: under every shown widget there that
// alerts stay below, 0 without one.
int ceiling(const QWidget *host);

// The least lift (0 or more) that takes the band [top, bottom] of the columns [left,
// right] clear of every area, rising from below (the band keeps `gap` from each area);
// -1 when no lift keeps the band's top at `highest` or below it.
int clearLift(const QList<QRect> &areas, int left, int right, int top, int bottom, int highest, int gap = 8);

// The lift for a band of alerts: clear of every control where the room allows, else
// clear of the marked bars as far as the room allows (the band then closes up under the
// ceiling), else none.
int liftFor(const Areas &areas, int left, int right, int top, int bottom, int highest);

} // namespace AlertPlaces
