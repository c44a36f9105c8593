#include "app/alert_overlay.h"

#include "app/custom_snackbar_content.h"
#include "services/alert_stack.h"
#include "widgets/alert_places.h"
#include "widgets/overlay_dialog.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

AlertOverlay::AlertOverlay(AlertStack &stack, QWidget *host)
    : QObject(host)
    , m_stack(stack)
    , m_host(host)
{
    setObjectName(QStringLiteral("alertOverlay"));
    m_stack.setOverlay(this);
    host->installEventFilter(this);
    for (QObject *child : host->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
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
    toast->raise();
}

void AlertOverlay::removeToast(const QString &id)
{
    // The three-second removal takes the toast away at once, without its exit animation.
    if (CustomSnackbarContent *toast = m_toasts.take(id)) {
        toast->hide();
        toast->deleteLater();
    }
}

void AlertOverlay::placeToasts()
{
    if (!m_host)
        return;
    // The bottom trailing corner: the toasts stand over the same part of a page in both
    // languages, as the page mirrors.
    const bool rightToLeft = m_host->layoutDirection() == Qt::RightToLeft;
    QList<std::pair<CustomSnackbarContent *, QRect>> places;
    for (auto it = m_toasts.cbegin(); it != m_toasts.cend(); ++it) {
        CustomSnackbarContent *toast = it.value();
        const int bottom = m_stack.bottomOffsetOf(it.key());
        if (bottom < 0)
            continue;
        const int x = rightToLeft ? AlertStack::kRightMargin : m_host->width() - AlertStack::kRightMargin - toast->width();
        const int y = m_host->height() - bottom - toast->height();
        places.append({toast, QRect(QPoint(x, y), toast->size())});
    }
    if (places.isEmpty())
        return;
    // What a toast covers is its drawn card, without the clear strip below it.
    auto drawn = [](const QRect &place) { return place.adjusted(0, 0, 0, -CustomSnackbarContent::kSpaceBelow); };
    int stackTop = m_host->height(), stackBottom = 0, left = m_host->width(), right = 0;
    for (const auto &[toast, place] : places) {
        stackTop = qMin(stackTop, place.top());
        stackBottom = qMax(stackBottom, place.top() + place.height());
        left = qMin(left, place.left());
        right = qMax(right, place.left() + place.width());
    }
    const int top = AlertPlaces::ceiling(m_host) + kTopMargin;
    // The stack rises to the lowest place where it covers none of the page's controls
    // and bars; the widgets looked through are followed, so that the toasts move when the
    // page changes under them (a page bar shown once its list has loaded).
    const AlertPlaces::Areas areas = AlertPlaces::keptClear(m_host, [this](QWidget *widget) { widget->installEventFilter(this); });
    int lift = AlertPlaces::liftFor(areas, left, right, stackTop, stackBottom, top);
    // And above an open dialog's card that one of its toasts would cover.
    const int drawnBottom = stackBottom - CustomSnackbarContent::kSpaceBelow;
    int cardLift = 0;
    for (const QRect &card : dialogCards()) {
        for (const auto &[toast, place] : places) {
            if (drawn(place).translated(0, -lift).intersects(card))
                cardLift = qMax(cardLift, drawnBottom - lift - (card.top() - kCardGap));
        }
    }
    // A card too tall for that: the stack goes as high as the window lets it under the
    // title bar, over the card's heading rather than its buttons.
    lift += qMin(cardLift, qMax(0, stackTop - lift - top));
    // A stack taller than the room under the title bar closes up: the lowest toast keeps
    // its place, the others come nearer to it, the newest just under the bar.
    int highest = m_host->height(), lowest = top;
    for (const auto &[toast, place] : places) {
        highest = qMin(highest, place.top() - lift);
        lowest = qMax(lowest, place.top() - lift);
    }
    for (const auto &[toast, place] : places) {
        int y = place.top() - lift;
        if (highest < top)
            y = lowest > highest ? lowest - (lowest - y) * qMax(0, lowest - top) / (lowest - highest) : top;
        toast->setPlace(QPoint(place.left(), qMax(top, y)));
    }
    raiseToasts();
}

QList<QRect> AlertOverlay::dialogCards() const
{
    QList<QRect> cards;
    for (const OverlayDialog *dialog : m_host->findChildren<OverlayDialog *>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible() && !dialog->isClosed())
            cards.append(QRect(dialog->card()->mapTo(m_host, QPoint(0, 0)), dialog->card()->size()));
    }
    return cards;
}

void AlertOverlay::raiseToasts()
{
    for (const QString &id : m_stack.ids()) {
        if (CustomSnackbarContent *toast = m_toasts.value(id))
            toast->raise();
    }
}

bool AlertOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange) {
            placeToasts();
        } else if (event->type() == QEvent::ChildAdded) {
            // A screen, dialog or control added to the host later must not cover the
            // toasts, nor may one raised or shown later (an overlay dialog opening).
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
            scheduleRaise();
        }
    } else if ((event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show
                || (event->type() == QEvent::Hide && qobject_cast<OverlayDialog *>(watched)))
               && watched->parent() == m_host && !isToast(watched)) {
        // A dialog opening or closing moves the toasts too, and so does its card growing.
        if (auto *dialog = qobject_cast<OverlayDialog *>(watched); dialog && event->type() == QEvent::Show)
            dialog->card()->installEventFilter(this);
        scheduleRaise();
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show
               || event->type() == QEvent::Hide || event->type() == QEvent::LayoutRequest) {
        // A dialog's card, or a part of the page looked through: the page changed under
        // the toasts.
        if (!isToast(watched))
            scheduleRaise();
    }
    return QObject::eventFilter(watched, event);
}

bool AlertOverlay::isToast(const QObject *object) const
{
    for (const CustomSnackbarContent *toast : m_toasts) {
        if (toast == object)
            return true;
    }
    return false;
}

void AlertOverlay::scheduleRaise()
{
    if (m_raisePending || m_toasts.isEmpty())
        return;
    m_raisePending = true;
    QTimer::singleShot(0, this, [this] {
        m_raisePending = false;
        placeToasts();
    });
}
