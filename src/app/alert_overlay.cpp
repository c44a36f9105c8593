#include "app/alert_overlay.h"

#include "app/custom_snackbar_content.h"
#include "services/alert_stack.h"
#include "widgets/alert_band.h"
#include "widgets/alert_places.h"

#include <QWidget>

#include <algorithm>

#include <utility>

AlertOverlay::AlertOverlay(AlertStack &stack, QWidget *host)
    : QObject(host)
    , m_stack(stack)
    , m_host(host)
{
    setObjectName(QStringLiteral("alertOverlay"));
    m_stack.setOverlay(this);
    connect(&m_stack, &AlertStack::alertShown, this, &AlertOverlay::addToast);
    connect(&m_stack, &AlertStack::alertRemoved, this, &AlertOverlay::removeToast);
    connect(&m_stack, &AlertStack::positionsChanged, this, &AlertOverlay::placeToasts);
    // Alerts shown before the overlay existed were never recorded; nothing to draw.
}

AlertOverlay::~AlertOverlay()
{
    m_stack.setOverlay(nullptr);
    for (CustomSnackbarContent *toast : std::as_const(m_toasts))
        toast->deleteLater();
}

void AlertOverlay::addToast(const QString &id)
{
    if (!m_host)
        return;
    const MessageData message = m_stack.message(id);
    auto *toast = new CustomSnackbarContent(message.title, message.message, m_stack.isError(id), m_host);
    toast->setProperty("alertId", id);
    m_toasts.insert(id, toast);
    connect(toast, &CustomSnackbarContent::dismissed, this, [this, id] { m_stack.removeAlert(id); });
    // Word-wrapped texts: the height that the fixed width needs.
    const int height = toast->heightForWidth(toast->width());
    toast->resize(toast->width(), height > 0 ? height : toast->sizeHint().height());
    placeToasts();
    toast->show();
    raiseToasts();
}

void AlertOverlay::removeToast(const QString &id)
{
    // The three-second removal takes the toast away at once, without its exit animation.
    if (CustomSnackbarContent *toast = m_toasts.take(id)) {
        toast->hide();
        toast->deleteLater();
    }
    // Nothing to keep clear of until the next toast, and the page has its room back.
    if (m_toasts.isEmpty()) {
        if (m_watch) {
            m_watch->deleteLater();
            m_watch = nullptr;
        }
        if (AlertBand *band = m_host ? AlertBand::of(m_host) : nullptr)
            band->release(this);
    }
}

AlertPlaces::Watch *AlertOverlay::watch()
{
    if (!m_watch) {
        m_watch = new AlertPlaces::Watch(m_host, this);
        m_watch->setIgnored([this](const QObject *object) { return isToast(object); });
        // What lies under the toasts changed (a dialog opened, a list loaded its rows, a
        // button was enabled): the toasts take their places again, above everything.
        connect(m_watch, &AlertPlaces::Watch::changed, this, [this] {
            if (!m_toasts.isEmpty())
                placeToasts();
        });
    }
    return m_watch;
}

void AlertOverlay::placeToasts()
{
    if (!m_host)
        return;
    QList<std::pair<CustomSnackbarContent *, QSize>> toasts;
    QList<QSize> sizes;
    for (const QString &id : m_stack.ids()) {
        if (CustomSnackbarContent *toast = m_toasts.value(id)) {
            toasts.append({toast, toast->size()});
            sizes.append(toast->size());
        }
    }
    if (toasts.isEmpty())
        return;
    const auto walk = [this] {
        return AlertPlaces::areasOf(
            m_host, AlertStack::kRightMargin, [watch = watch()](QWidget *widget) { watch->follow(widget); },
            [this](const QWidget *widget) { return isToast(widget); });
    };
    const AlertBand::Arranged arranged = AlertBand::arrange(
        m_host, this, sizes, AlertStack::kRightMargin, walk,
        [&](const AlertPlaces::Areas &areas) { return clearPlaces(areas, toasts); });
    const QList<QPoint> places = arranged.places ? *arranged.places : fallbackPlaces(arranged.areas, toasts);
    for (qsizetype i = 0; i < toasts.size(); ++i)
        toasts[i].first->setPlace(places[i]);
    raiseToasts();
}

std::optional<QList<QPoint>> AlertOverlay::clearPlaces(const AlertPlaces::Areas &areas, const Toasts &toasts)
{
    // The toasts up, oldest first, and the top of each in their stack, from the stack's
    // bottom: one step above the other, and never over the one below it. A toast is placed
    // whole, with the clear strip below its card.
    QList<int> tops;
    int bottom = 0, top = 0, width = 0;
    for (const auto &[toast, drawn] : toasts) {
        if (!tops.isEmpty())
            bottom = qMin(bottom - AlertStack::kSpacing, top);
        top = bottom - drawn.height();
        tops.append(top);
        width = qMax(width, drawn.width());
    }
    // The stack stands whole at the bottom trailing corner, or at the nearest place where
    // it covers nothing.
    const QSize stack(width, -top);
    if (auto corner = AlertPlaces::clearPlace(areas, stack, AlertPlaces::trailingCorner(areas.room, stack, areas.rightToLeft))) {
        QList<QPoint> places;
        for (qsizetype i = 0; i < toasts.size(); ++i)
            places.append(*corner + QPoint(areas.rightToLeft ? 0 : width - toasts[i].second.width(), stack.height() + tops[i]));
        return places;
    }
    // Else each at the free place nearest to its own.
    const QList<std::optional<QPoint>> each = eachClear(areas, toasts);
    if (std::any_of(each.cbegin(), each.cend(), [](const std::optional<QPoint> &place) { return !place; }))
        return std::nullopt;
    QList<QPoint> places;
    for (const std::optional<QPoint> &place : each)
        places.append(*place);
    return places;
}

QList<std::optional<QPoint>> AlertOverlay::eachClear(const AlertPlaces::Areas &areas, const Toasts &toasts)
{
    // Over the one below it where that is free, else beside it on its leading side (side
    // by side in a band), else nearest.
    QList<std::optional<QPoint>> places;
    QList<QRect> taken;
    for (const auto &[toast, drawn] : toasts) {
        std::optional<QPoint> place;
        if (taken.isEmpty()) {
            place = AlertPlaces::clearPlace(areas, drawn, AlertPlaces::trailingCorner(areas.room, drawn, areas.rightToLeft));
        } else {
            const QRect last = taken.last();
            const QPoint above(last.left(), last.bottom() + 1 - AlertStack::kSpacing - drawn.height());
            if (AlertPlaces::clearPlace(areas, drawn, above, taken) == above) {
                place = above;
            } else {
                const int beside = areas.rightToLeft ? last.right() + 1 + AlertPlaces::kGap
                                                     : last.left() - AlertPlaces::kGap - drawn.width();
                place = AlertPlaces::clearPlace(areas, drawn, QPoint(beside, last.bottom() + 1 - drawn.height()), taken);
            }
        }
        if (place)
            taken.append(QRect(*place, drawn));
        places.append(place);
    }
    return places;
}

QList<QPoint> AlertOverlay::fallbackPlaces(const AlertPlaces::Areas &areas, const Toasts &toasts)
{
    // More toasts than the room holds, even with a band: those that find a free place
    // stand there and the others over them, newer over older, so that the page stays clear.
    const QList<std::optional<QPoint>> each = eachClear(areas, toasts);
    QList<QPoint> clear;
    for (const std::optional<QPoint> &place : each) {
        if (place)
            clear.append(*place);
    }
    if (clear.isEmpty())
        return crowdedPlaces(areas, toasts);
    QList<QPoint> places;
    qsizetype piled = 0;
    for (const std::optional<QPoint> &place : each)
        places.append(place ? *place : clear[piled++ % clear.size()]);
    return places;
}

QList<QPoint> AlertOverlay::crowdedPlaces(const AlertPlaces::Areas &areas, const Toasts &toasts)
{
    // No free place at all: the oldest where it covers the least, the others closed up
    // over it as far as the room free of controls and texts above it goes (each showing
    // its title at least), or else each where it covers the least.
    const auto &[oldest, oldestSize] = toasts.first();
    const QPoint first = AlertPlaces::leastCovering(areas, oldestSize,
                                                    AlertPlaces::trailingCorner(areas.room, oldestSize, areas.rightToLeft));
    const int lowest = first.y() + oldestSize.height();
    int width = 0, tallest = 0;
    for (const auto &[toast, drawn] : toasts) {
        width = qMax(width, drawn.width());
        tallest = qMax(tallest, drawn.height());
    }
    const int highest = AlertPlaces::clearAbove(QRect(first, QSize(width, oldestSize.height())),
                                                areas.controls + areas.texts, areas.room.top());
    const int steps = int(toasts.size()) - 1;
    const int step = steps > 0 ? qMin(int(AlertStack::kSpacing), (lowest - highest - tallest) / steps) : 0;
    QList<QPoint> places;
    if (steps == 0 || step >= kLeastStep) {
        for (qsizetype i = 0; i < toasts.size(); ++i) {
            const QSize drawn = toasts[i].second;
            const int x = areas.rightToLeft ? first.x() : first.x() + oldestSize.width() - drawn.width();
            places.append(QPoint(x, lowest - int(i) * step - drawn.height()));
        }
        return places;
    }
    QList<QRect> taken;
    std::optional<QPoint> below;
    for (const auto &[toast, drawn] : toasts) {
        const QPoint wanted = below ? *below - QPoint(0, AlertStack::kSpacing + drawn.height())
                                    : AlertPlaces::trailingCorner(areas.room, drawn, areas.rightToLeft);
        const QPoint place = AlertPlaces::placeFor(areas, drawn, wanted, taken);
        taken.append(QRect(place, drawn));
        below = place + QPoint(0, drawn.height());
        places.append(place);
    }
    return places;
}

void AlertOverlay::raiseToasts()
{
    for (const QString &id : m_stack.ids()) {
        if (CustomSnackbarContent *toast = m_toasts.value(id))
            toast->raise();
    }
}

bool AlertOverlay::isToast(const QObject *object) const
{
    if (!object)
        return false;
    for (const CustomSnackbarContent *toast : m_toasts) {
        if (toast == object || toast->closeButton() == object)
            return true;
    }
    return false;
}
