/*
 * Makes room in a window for alerts that cannot stand clear of its content, by opening a
 * placeholder widget or by widening the bottom margin of the window's layout. arrange() tries the
 * places as they are and turns to hold() only when that fails. hold(), release(), follow() and a
 * resize while held all end in apply(), which works out the height from m_holds and touches the
 * layout only when height or place differs.
 */
#include "widgets/alert_band.h"

#include "widgets/overlay_dialog.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

// Needs a window with a layout, which of() checks. m_base is read before any strip is added, and
// apply() adds the strip to it: a bottom margin of 10 becomes 70 for a strip of 60, then 90 for
// one of 80, not 150.
AlertBand::AlertBand(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_base(window->layout()->contentsMargins())
{
    setObjectName(QStringLiteral("alertBand"));
    window->installEventFilter(this);
}

AlertBand *AlertBand::of(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    if (!window || !window->layout())
        return nullptr;
    if (auto *band = window->findChild<AlertBand *>(QStringLiteral("alertBand"), Qt::FindDirectChildrenOnly))
        return band;
    return new AlertBand(window);
}

AlertBand::Arranged AlertBand::arrange(QWidget *host, QObject *holder, const QList<QSize> &sizes, int margin,
                                       const std::function<AlertPlaces::Areas()> &walk,
                                       const std::function<std::optional<QList<QPoint>>(const AlertPlaces::Areas &)> &arrange)
{
    AlertBand *band = of(host);
    if (band)
        band->follow();
    Arranged out{walk(), std::nullopt};
    out.places = arrange(out.areas);
    if (out.places || !band)
        return out;
    // Room beside the other alerts up too (a screen's message beside the toasts).
    QList<QSize> all = sizes;
    for (const QRect &alert : std::as_const(out.areas.alerts))
        all.append(alert.size());
    // False means the layout did not move, so a second walk would find the same areas.
    if (!band->hold(holder, all, margin))
        return out;
    out.areas = walk();
    out.places = arrange(out.areas);
    return out;
}

int AlertBand::heightOf(const QWidget *window)
{
    return window ? window->property(OverlayDialog::kStripProperty).toInt() : 0;
}

bool AlertBand::hold(QObject *holder, const QList<QSize> &sizes, int margin)
{
    // Must come before the insert below, or the holder would count as known and its destruction
    // would leave its hold behind.
    if (!m_holds.contains(holder))
        connect(holder, &QObject::destroyed, this, [this, holder] { release(holder); });
    const Hold asked{sizes, margin};
    // It grows for its holder, and shrinks only once let go.
    const QWidget *place = placeInView();
    if (!m_holds.contains(holder) || heightFor(asked, place) >= heightFor(m_holds.value(holder), place))
        m_holds.insert(holder, asked);
    return apply();
}

void AlertBand::release(QObject *holder)
{
    if (m_holds.remove(holder) == 0)
        return;
    disconnect(holder, &QObject::destroyed, this, nullptr);
    apply();
}

bool AlertBand::follow()
{
    return !m_holds.isEmpty() && apply();
}

bool AlertBand::eventFilter(QObject *watched, QEvent *event)
{
    // A window of another height gives another room.
    if (watched == m_window && event->type() == QEvent::Resize && !m_holds.isEmpty())
        apply();
    return QObject::eventFilter(watched, event);
}

QWidget *AlertBand::placeInView() const
{
    if (!m_window || AlertPlaces::layerOf(m_window) != m_window)
        return nullptr;
    // The parent's visibility is tested, since the place itself is hidden while the band is
    // closed.
    for (QWidget *place : m_window->findChildren<QWidget *>()) {
        if (place->property(kPlaceProperty).toBool() && place->parentWidget() && place->parentWidget()->isVisible())
            return place;
    }
    return nullptr;
}

int AlertBand::heightFor(const Hold &hold, const QWidget *place) const
{
    if (hold.sizes.isEmpty() || !m_window)
        return 0;
    const int across = m_window->width() - 2 * hold.margin;
    // A screen's place lies between its parts, its layout's spacing around it.
    if (place)
        return AlertPlaces::rowsHeight(hold.sizes, qMin(place->parentWidget()->width(), across));
    // The strip also holds the margin below the alerts and a gap: a row 50 high with margin 16
    // asks 50 + 16 + 8 = 74.
    return AlertPlaces::rowsHeight(hold.sizes, across) + hold.margin + AlertPlaces::kGap;
}

int AlertBand::room(const QWidget *place) const
{
    // The page keeps its least height: the band takes only what its parts can give.
    if (place) {
        const QWidget *page = place->parentWidget();
        const QLayout *layout = page->layout();
        if (!layout)
            return 0;
        const int spacing = qMax(0, layout->spacing());
        // An open place is already in the layout's minimum, so it is taken out first: page 600,
        // minimum 500, spacing 6 and place 40 give 600 - (500 - 46) - 6 = 140, the same as with
        // the place closed.
        const int taken = place->isVisible() ? place->height() + spacing : 0;
        return page->height() - (layout->minimumSize().height() - taken) - spacing;
    }
    const int strip = m_place ? 0 : m_height;
    return m_window->height() - (m_window->layout()->minimumSize().height() - strip);
}

int AlertBand::wanted(const QWidget *place) const
{
    // The tallest request wins rather than the sum, as arrange() already adds the other alerts up
    // to what it asks.
    int most = 0;
    for (const Hold &hold : std::as_const(m_holds))
        most = qMax(most, heightFor(hold, place));
    return most;
}

bool AlertBand::apply()
{
    QLayout *layout = m_window ? m_window->layout() : nullptr;
    if (!layout)
        return false;
    QWidget *place = m_holds.isEmpty() ? nullptr : placeInView();
    // room() goes below zero when the page is already under its minimum; the band then stays
    // closed.
    const int height = qMax(0, qMin(wanted(place), room(place)));
    if (height == m_height && place == m_place)
        return false;
    // Closed where it stood, opened where it stands now.
    if (m_place && m_place != place) {
        m_place->setFixedHeight(0);
        m_place->hide();
    }
    m_place = place;
    m_height = height;
    if (place) {
        place->setFixedHeight(height);
        place->setVisible(height > 0);
    }
    const int strip = place ? 0 : height;
    layout->setContentsMargins(m_base + QMargins(0, 0, 0, strip));
    m_window->setProperty(OverlayDialog::kStripProperty, strip);
    // Laid out now: the alerts look for their places in the band right after asking for it.
    layout->activate();
    if (place && place->parentWidget() && place->parentWidget()->layout())
        place->parentWidget()->layout()->activate();
    return true;
}
