#include "widgets/alert_places.h"

#include "widgets/lines_table.h"
#include "widgets/overlay_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace AlertPlaces {

namespace {

// The least room kept between the title bar (or the window's top edge) and an alert.
constexpr int kUnderCeiling = 8;

bool isAlert(const QWidget *widget)
{
    return widget->property("alertLayer").toBool();
}

bool isField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget)
        || (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget));
}

// Where a widget of the host's window lies in the host (which need not hold it: a
// dialog's toast and the window's title bar).
QRect placeIn(const QWidget *widget, const QWidget *host)
{
    const QWidget *window = host->window();
    return QRect(host->mapFrom(window, widget->mapTo(window, QPoint(0, 0))), widget->size());
}

struct Walk
{
    const QWidget *host;
    Areas &areas;
    const std::function<void(QWidget *)> &looked;
};

// Everything inside `container` that is shown within `clip` (what its scrolled lists and
// pages leave in view).
void lookThrough(const QWidget *container, const QRect &clip, Walk &walk)
{
    for (QObject *object : container->children()) {
        if (!object->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(object);
        if (widget->isWindow() || isAlert(widget) || qobject_cast<OverlayDialog *>(widget))
            continue;
        // A hidden widget is followed too: it may show (a list's page bar once it has loaded).
        if (walk.looked)
            walk.looked(widget);
        if (widget->isHidden())
            continue;
        const QRect shown = placeIn(widget, walk.host) & clip;
        if (shown.isEmpty())
            continue;
        if (widget->property("alertPlace").toBool())
            walk.areas.named.append(shown);
        if (widget->property("keepClearOfAlerts").toBool())
            walk.areas.bars.append(shown);
        if (qobject_cast<QAbstractButton *>(widget) || isField(widget)) {
            // What lies inside a button or a field (a number field's line) is part of it.
            (widget->isEnabled() ? walk.areas.controls : walk.areas.disabled).append(shown);
            continue;
        }
        if (auto *table = qobject_cast<LinesTable *>(widget); table && table->isEnabled()) {
            const QPoint origin = table->viewport()->mapTo(walk.host, QPoint(0, 0));
            const QRect port = QRect(origin, table->viewport()->size()) & shown;
            for (const QRect &button : table->rowButtons()) {
                if (const QRect inView = button.translated(origin) & port; !inView.isEmpty())
                    walk.areas.controls.append(inView);
            }
        }
        lookThrough(widget, shown, walk);
    }
}

// The candidate corners along one axis: the wanted one, the room's two ends and both
// sides of every blocked span, ordered by distance from the wanted one.
QList<int> stops(int wanted, int low, int high, int length, const QList<std::pair<int, int>> &spans)
{
    QList<int> out{wanted, low, high};
    for (const auto &[from, to] : spans) {
        out.append(from - length);
        out.append(to + 1);
    }
    out.erase(std::remove_if(out.begin(), out.end(), [&](int v) { return v < low || v > high; }), out.end());
    std::sort(out.begin(), out.end(), [wanted](int a, int b) {
        const int da = std::abs(a - wanted), db = std::abs(b - wanted);
        return da != db ? da < db : a < b;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QList<QRect> grown(const QList<QRect> &rects, int gap)
{
    QList<QRect> out;
    out.reserve(rects.size());
    for (const QRect &r : rects)
        out.append(r.adjusted(-gap, -gap, gap, gap));
    return out;
}

// Where the alert covers the least of `controls`, nearest to `wanted` among equals.
QPoint leastCovering(const QSize &size, const QRect &room, const QList<QRect> &controls, const QPoint &wanted)
{
    QList<std::pair<int, int>> across, down;
    for (const QRect &r : controls) {
        across.append({r.left(), r.right()});
        down.append({r.top(), r.bottom()});
    }
    const int right = qMax(room.left(), room.right() + 1 - size.width());
    const int bottom = qMax(room.top(), room.bottom() + 1 - size.height());
    const QPoint start(qBound(room.left(), wanted.x(), right), qBound(room.top(), wanted.y(), bottom));
    QPoint best = start;
    qint64 least = std::numeric_limits<qint64>::max();
    int bestCost = std::numeric_limits<int>::max();
    for (int x : stops(start.x(), room.left(), right, size.width(), across)) {
        for (int y : stops(start.y(), room.top(), bottom, size.height(), down)) {
            const QRect place(QPoint(x, y), size);
            qint64 covered = 0;
            for (const QRect &r : controls) {
                const QRect common = place & r;
                covered += qint64(common.width()) * common.height();
            }
            const int cost = std::abs(x - wanted.x()) + std::abs(y - wanted.y());
            if (covered < least || (covered == least && cost < bestCost)) {
                least = covered;
                bestCost = cost;
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

} // namespace

int clearAbove(const QRect &place, const QList<QRect> &blocked, int top, int gap)
{
    int highest = top;
    for (const QRect &r : blocked) {
        const QRect kept = r.adjusted(-gap, -gap, gap, gap);
        if (kept.left() <= place.right() && kept.right() >= place.left() && kept.top() < place.top())
            highest = qMax(highest, kept.bottom() + 1);
    }
    return highest;
}

bool meetsAny(const QRect &place, const QList<QRect> &rects)
{
    return std::any_of(rects.cbegin(), rects.cend(), [&](const QRect &r) { return place.intersects(r); });
}

const QWidget *layerOf(const QWidget *host)
{
    if (!host || qobject_cast<const OverlayDialog *>(host))
        return host;
    const QWidget *layer = host;
    for (const QObject *child : host->children()) {
        const auto *dialog = qobject_cast<const OverlayDialog *>(child);
        if (dialog && !dialog->isHidden() && !dialog->isClosed())
            layer = dialog; // children are in stacking order: the last one is on top
    }
    return layer;
}

int ceiling(const QWidget *host)
{
    int lowest = 0;
    for (const QWidget *widget : host->window()->findChildren<QWidget *>()) {
        if (widget->property("keepAlertsBelow").toBool() && widget->isVisible())
            lowest = qMax(lowest, placeIn(widget, host).bottom() + 1);
    }
    return lowest;
}

Areas areasOf(const QWidget *host, int margin, const std::function<void(QWidget *)> &looked,
              const std::function<bool(const QWidget *)> &skip)
{
    Areas areas;
    if (!host)
        return areas;
    areas.rightToLeft = host->layoutDirection() == Qt::RightToLeft;
    const QWidget *layer = layerOf(host);
    // Behind an open dialog's barrier the title bar takes no clicks.
    const int top = (qobject_cast<const OverlayDialog *>(layer) ? 0 : ceiling(host)) + kUnderCeiling;
    areas.room = QRect(margin, top, host->width() - 2 * margin, host->height() - margin - top);
    // A dialog opening over the page is followed too.
    if (looked) {
        for (QObject *child : host->children()) {
            if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow() && !isAlert(static_cast<QWidget *>(child)))
                looked(static_cast<QWidget *>(child));
        }
    }
    const QRect layerPlace = placeIn(layer, host) & host->rect();
    if (const auto *dialog = qobject_cast<const OverlayDialog *>(layer)) {
        if (looked)
            looked(const_cast<OverlayDialog *>(dialog));
        // The card is what the clerk reads and answers: beside it, where there is room.
        areas.cards.append(placeIn(dialog->card(), host) & layerPlace);
    }
    Walk walk{host, areas, looked};
    lookThrough(layer, layerPlace, walk);
    for (const QWidget *widget : host->window()->findChildren<QWidget *>()) {
        if (!isAlert(widget) || !widget->isVisible() || (skip && skip(widget)))
            continue;
        // A toast sliding in is kept clear of where it comes to rest.
        const QRect resting = widget->property("restingPlace").toRect();
        const QRect shown = placeIn(widget, host);
        areas.alerts.append(resting.isValid() ? resting.translated(shown.topLeft() - widget->pos()) : shown);
    }
    return areas;
}

std::optional<QPoint> freePlace(const QSize &size, const QRect &room, const QList<QRect> &blocked, const QPoint &wanted,
                                int gap)
{
    if (size.width() > room.width() || size.height() > room.height())
        return std::nullopt;
    const QList<QRect> kept = grown(blocked, gap);
    QList<std::pair<int, int>> across, down;
    for (const QRect &r : kept) {
        across.append({r.left(), r.right()});
        down.append({r.top(), r.bottom()});
    }
    const int right = room.right() + 1 - size.width();
    const int bottom = room.bottom() + 1 - size.height();
    const QPoint start(qBound(room.left(), wanted.x(), right), qBound(room.top(), wanted.y(), bottom));
    const QList<int> xs = stops(start.x(), room.left(), right, size.width(), across);
    const QList<int> ys = stops(start.y(), room.top(), bottom, size.height(), down);
    std::optional<QPoint> best;
    int bestCost = std::numeric_limits<int>::max();
    for (int x : xs) {
        const int dx = std::abs(x - wanted.x());
        if (dx >= bestCost)
            break;
        for (int y : ys) {
            const int cost = dx + std::abs(y - wanted.y());
            if (cost >= bestCost)
                break;
            if (!meetsAny(QRect(QPoint(x, y), size), kept)) {
                best = QPoint(x, y);
                bestCost = cost;
                break;
            }
        }
    }
    return best;
}

QPoint placeFor(const Areas &areas, const QSize &size, const QPoint &wanted, const QList<QRect> &taken)
{
    const QList<QRect> alerts = areas.alerts + taken;
    for (const QRect &named : areas.named) {
        // Inset from the place's edges where it holds the alert so, else up to them.
        for (const int inset : {kNamedInset, 0}) {
            const QRect room = named.adjusted(inset, inset, -inset, -inset) & areas.room;
            if (auto place = freePlace(size, room, areas.controls + alerts + areas.disabled,
                                       trailingCorner(room, size, areas.rightToLeft)))
                return *place;
        }
    }
    const QList<QRect> tiers[] = {areas.controls + alerts + areas.disabled + areas.bars + areas.cards,
                                  areas.controls + alerts + areas.disabled + areas.bars,
                                  areas.controls + alerts + areas.disabled, areas.controls + alerts, areas.controls};
    for (const QList<QRect> &blocked : tiers) {
        if (auto place = freePlace(size, areas.room, blocked, wanted))
            return *place;
    }
    return leastCovering(size, areas.room, areas.controls, wanted);
}

QPoint trailingCorner(const QRect &room, const QSize &size, bool rightToLeft)
{
    return QPoint(rightToLeft ? room.left() : room.right() + 1 - size.width(), room.bottom() + 1 - size.height());
}

// ---------------------------------------------------------------------------------------

Watch::Watch(QWidget *host, QObject *parent)
    : QObject(parent ? parent : host)
    , m_host(host)
{
    host->installEventFilter(this);
}

void Watch::follow(QWidget *widget)
{
    if (m_followed.contains(widget))
        return;
    m_followed.insert(widget);
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, [this, widget] { m_followed.remove(widget); });
    // A list's rows change or scroll without moving a widget.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        if (QAbstractItemModel *model = view->model()) {
            connect(model, &QAbstractItemModel::rowsInserted, this, &Watch::schedule);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &Watch::schedule);
            connect(model, &QAbstractItemModel::modelReset, this, &Watch::schedule);
            connect(model, &QAbstractItemModel::layoutChanged, this, &Watch::schedule);
        }
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &Watch::schedule);
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Watch::schedule);
    }
}

bool Watch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutDirectionChange:
        // The host itself: its corners moved now, and what it holds moves once laid out.
        if (watched == m_host.data()) {
            Q_EMIT changed();
            schedule();
            break;
        }
        if (!(m_ignored && m_ignored(watched)))
            schedule();
        break;
    case QEvent::ChildAdded:
        // A screen, a dialog or a control added to the host later.
        if (watched == m_host.data())
            schedule();
        break;
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
    case QEvent::LayoutRequest:
    case QEvent::ZOrderChange:
        if (!(m_ignored && m_ignored(watched)))
            schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void Watch::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        Q_EMIT changed();
    });
}

} // namespace AlertPlaces
