#include "app/alert_overlay.h"

#include "app/custom_snackbar_content.h"
#include "services/alert_stack.h"
#include "widgets/alert_places.h"

#include <QWidget>

#include <optional>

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
    // Nothing to keep clear of until the next toast.
    if (m_toasts.isEmpty() && m_watch) {
        m_watch->deleteLater();
        m_watch = nullptr;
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
    AlertPlaces::Areas areas = AlertPlaces::areasOf(
        m_host, AlertStack::kRightMargin, [watch = watch()](QWidget *widget) { watch->follow(widget); },
        [this](const QWidget *widget) { return isToast(widget); });
    // The toasts up, oldest first, and the top of each in their stack, from the stack's
    // bottom: one step above the other, and never over the one below it. A toast is placed
    // whole, with the clear strip below its card.
    QList<std::pair<CustomSnackbarContent *, QSize>> toasts;
    QList<int> tops;
    int bottom = 0, top = 0, width = 0;
    for (const QString &id : m_stack.ids()) {
        if (CustomSnackbarContent *toast = m_toasts.value(id)) {
            const QSize drawn = toast->size();
            if (!toasts.isEmpty())
                bottom = qMin(bottom - AlertStack::kSpacing, top);
            top = bottom - drawn.height();
            toasts.append({toast, drawn});
            tops.append(top);
            width = qMax(width, drawn.width());
        }
    }
    if (toasts.isEmpty())
        return;
    // The stack stands whole at the bottom trailing corner, or at the nearest place where
    // it covers no control.
    const QSize stack(width, -top);
    const QPoint corner = AlertPlaces::placeFor(areas, stack, AlertPlaces::trailingCorner(areas.room, stack, areas.rightToLeft));
    if (!AlertPlaces::meetsAny(QRect(corner, stack), areas.controls)) {
        for (qsizetype i = 0; i < toasts.size(); ++i) {
            const auto &[toast, drawn] = toasts[i];
            toast->setPlace(corner + QPoint(areas.rightToLeft ? 0 : width - drawn.width(), stack.height() + tops[i]));
        }
        raiseToasts();
        return;
    }
    // No room for the stack whole: the oldest at the nearest free place, the others over
    // it as far as the room free of controls above it goes, closed up (each showing its
    // top at least) when they are too many for their full steps.
    const auto &[oldest, oldestSize] = toasts.first();
    const QPoint first = AlertPlaces::placeFor(areas, oldestSize, AlertPlaces::trailingCorner(areas.room, oldestSize, areas.rightToLeft));
    const int lowest = first.y() + oldestSize.height();
    const int highest = AlertPlaces::clearAbove(QRect(first, QSize(width, oldestSize.height())), areas.controls, areas.room.top());
    int tallest = 0;
    for (const auto &[toast, drawn] : toasts)
        tallest = qMax(tallest, drawn.height());
    const int steps = int(toasts.size()) - 1;
    const int step = steps > 0 ? qMin(int(AlertStack::kSpacing), (lowest - highest - tallest) / steps) : 0;
    if (steps == 0 || step >= kLeastStep) {
        for (qsizetype i = 0; i < toasts.size(); ++i) {
            const auto &[toast, drawn] = toasts[i];
            const int x = areas.rightToLeft ? first.x() : first.x() + oldestSize.width() - drawn.width();
            toast->setPlace(QPoint(x, lowest - int(i) * step - drawn.height()));
        }
        raiseToasts();
        return;
    }
    // Not even closed up: each toast at the place nearest to its own, over the one below it
    // wherever that one had to stand.
    QList<QRect> taken;
    std::optional<QPoint> below; // the bottom left corner of the toast placed last
    for (const auto &[toast, drawn] : toasts) {
        const QPoint wanted = below ? *below - QPoint(0, AlertStack::kSpacing + drawn.height())
                                    : AlertPlaces::trailingCorner(areas.room, drawn, areas.rightToLeft);
        const QPoint place = AlertPlaces::placeFor(areas, drawn, wanted, taken);
        taken.append(QRect(place, toast->size()));
        below = place + QPoint(0, drawn.height());
        toast->setPlace(place);
    }
    raiseToasts();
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
