// Where alerts stand over the areas of a window, and the watch on what lies under them.
#include "widgets/alert_places.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace AlertPlaces {

namespace {

// The candidate corners along one axis: the wanted one, the room's two ends and both
// sides of every blocked span, ordered by distance from the wanted one.
QList<int> stops(int wanted, int low, int high, int length, const QList<std::pair<int, int>> &spans)
{
    // An alert ends just before a span at from - length and starts just after it at to + 1. With
    // wanted 50, range 0 to 100, length 20 and a span 40 to 69, the order is 50, 70, 20, 0, 100.
    QList<int> out{wanted, low, high};
    for (const auto &[from, to] : spans) {
        out.append(from - length);
        out.append(to + 1);
    }
    out.erase(std::remove_if(out.begin(), out.end(), [&](int v) { return v < low || v > high; }), out.end());
    std::sort(out.begin(), out.end(), [wanted](int a, int b) {
        const int da = std::abs(a - wanted), db = std::abs(b - wanted);
        // Ties go to the smaller value, which also puts equal stops side by side, as std::unique
        // needs.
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

} // namespace

int clearAbove(const QRect &place, const QList<QRect> &blocked, int top, int gap)
{
    // Only rectangles that share columns with the place and begin above it count. One whose bottom
    // is 199 gives 208 at gap 8; with none, top comes back.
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

std::optional<QPoint> freePlace(const QSize &size, const QRect &room, const QList<QRect> &blocked, const QPoint &wanted,
                                int gap)
{
    // Also keeps the lower bounds from passing the upper ones in qBound() below.
    if (size.width() > room.width() || size.height() > room.height())
        return std::nullopt;
    const QList<QRect> kept = grown(blocked, gap);
    QList<std::pair<int, int>> across, down;
    for (const QRect &r : kept) {
        across.append({r.left(), r.right()});
        down.append({r.top(), r.bottom()});
    }
    // QRect::right() is the last column inside, hence the + 1: in a room from 0 to 299, an alert
    // 100 wide starts at 200 at most.
    const int right = room.right() + 1 - size.width();
    const int bottom = room.bottom() + 1 - size.height();
    const QPoint start(qBound(room.left(), wanted.x(), right), qBound(room.top(), wanted.y(), bottom));
    // The nearest free corner lies, on each axis, at the wanted stop, at an end of the room or
    // against a blocked edge, so no other positions need a try.
    const QList<int> xs = stops(start.x(), room.left(), right, size.width(), across);
    const QList<int> ys = stops(start.y(), room.top(), bottom, size.height(), down);
    std::optional<QPoint> best;
    int bestCost = std::numeric_limits<int>::max();
    for (int x : xs) {
        const int dx = std::abs(x - wanted.x());
        // Stops come in order of distance from the clamped start. Clamping shifts all distances to
        // wanted by the same amount, so the order holds for a point outside the room too, and
        // later stops cannot be cheaper.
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

std::optional<QPoint> clearPlace(const Areas &areas, const QSize &size, const QPoint &wanted, const QList<QRect> &taken)
{
    // Cards are left out here: they block the first try over the whole room below and are given up
    // in the second, while taken and the rest block both.
    const QList<QRect> kept = areas.kept() + taken;
    for (const QRect &named : areas.named) {
        // Inset from the place's edges where it holds the alert so, else up to them.
        for (const int inset : {kNamedInset, 0}) {
            // A place 120 wide takes an alert 100 wide at inset 8, where 104 remain; one of 110
            // fits only at inset 0. Named places aim at their own trailing corner and leave wanted
            // aside.
            const QRect room = named.adjusted(inset, inset, -inset, -inset) & areas.room;
            if (auto place = freePlace(size, room, kept, trailingCorner(room, size, areas.rightToLeft)))
                return place;
        }
    }
    if (auto place = freePlace(size, areas.room, kept + areas.cards, wanted))
        return place;
    return freePlace(size, areas.room, kept, wanted);
}

QPoint leastCovering(const Areas &areas, const QSize &size, const QPoint &wanted)
{
    const QRect room = areas.room;
    QList<std::pair<int, int>> across, down;
    for (const QRect &r : areas.controls + areas.texts) {
        across.append({r.left(), r.right()});
        down.append({r.top(), r.bottom()});
    }
    const auto covered = [](const QRect &place, const QList<QRect> &rects) {
        qint64 area = 0;
        for (const QRect &r : rects) {
            const QRect common = place & r;
            area += qint64(common.width()) * common.height();
        }
        return area;
    };
    // An alert larger than the room is pinned to its left and top: room 8 to 207 and width 300
    // would give -92, so 8 is used.
    const int right = qMax(room.left(), room.right() + 1 - size.width());
    const int bottom = qMax(room.top(), room.bottom() + 1 - size.height());
    const QPoint start(qBound(room.left(), wanted.x(), right), qBound(room.top(), wanted.y(), bottom));
    QPoint best = start;
    std::tuple<qint64, qint64, int> least{std::numeric_limits<qint64>::max(), 0, 0};
    // No early end as in freePlace(): a farther place may cover less, so each pair is weighed.
    for (int x : stops(start.x(), room.left(), right, size.width(), across)) {
        for (int y : stops(start.y(), room.top(), bottom, size.height(), down)) {
            const QRect place(QPoint(x, y), size);
            const std::tuple<qint64, qint64, int> cost{covered(place, areas.controls), covered(place, areas.texts),
                                                       std::abs(x - wanted.x()) + std::abs(y - wanted.y())};
            // Tuples compare from the first field on, so {0, 5000, 90} beats {1, 0, 0}: texts and
            // distance count only once the controls covered are equal.
            if (cost < least) {
                least = cost;
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

QPoint placeFor(const Areas &areas, const QSize &size, const QPoint &wanted, const QList<QRect> &taken)
{
    if (auto place = clearPlace(areas, size, wanted, taken))
        return *place;
    return leastCovering(areas, size, wanted);
}

int rowsHeight(const QList<QSize> &sizes, int width)
{
    int height = 0, rowWidth = 0, rowHeight = 0;
    for (const QSize &size : sizes) {
        // The first alert in a row is taken even when wider than the width. With width 300 and
        // alerts 140x40, 140x60 and 100x30, the first two fill 288, the third wraps, and the
        // height is 60 + 8 + 30 = 98.
        if (rowWidth > 0 && rowWidth + kGap + size.width() > width) {
            height += rowHeight + kGap;
            rowWidth = rowHeight = 0;
        }
        rowWidth += (rowWidth > 0 ? kGap : 0) + size.width();
        rowHeight = qMax(rowHeight, size.height());
    }
    return height + rowHeight;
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
    // The same widget may be handed over again on a later walk; connecting anew would multiply the
    // signals.
    if (m_followed.contains(widget))
        return;
    m_followed.insert(widget);
    widget->installEventFilter(this);
    // The pointer is only a key here; dropping it lets a new widget at the same address be
    // followed.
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
    // Further changes in the same turn join the pending call, so twenty moves give one changed().
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so that changes made by its receivers schedule another round
        // instead of being dropped.
        m_pending = false;
        Q_EMIT changed();
    });
}

} // namespace AlertPlaces
