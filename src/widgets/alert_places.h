#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>

#include <functional>
#include <optional>

class QWidget;

// Where toasts and floating messages may stand over a window, one rule for every screen
// and dialog: a toast never covers an enabled control while it shows. The controls are
// every shown, enabled button and field (line, number, text and combo fields) of what
// takes the clicks (the open overlay dialog, else the screen), the parts of them scrolled
// into view included, and the buttons of the lines' rows of a LinesTable. Toasts also keep
// clear, where the room allows, of the widgets a screen marks with the property
// keepClearOfAlerts (the bars it keeps whole: the totals, a page bar), of an open
// dialog's card and of the disabled buttons and fields; over a screen they never rise
// over a shown widget with the property keepAlertsBelow (the title bar), which takes no
// clicks while a dialog is open. A screen or dialog may name the place its toasts take first: a shown
// widget with the property alertPlace, in which they stand at the bottom trailing corner
// when it holds the room. Toasts mark themselves with the property alertLayer (and
// restingPlace, where one comes to rest in its parent while it slides in); they keep
// clear of one another and are never counted among the controls.
namespace AlertPlaces {

// How far inside a named place an alert stands from its edges, where the place holds it.
constexpr int kNamedInset = 8;

struct Areas
{
    // Where toasts may stand at all: inside the margins, under the title bar.
    QRect room;
    // What toasts never cover: the controls.
    QList<QRect> controls;
    // What they keep clear of where the room allows, the first given up first: an open
    // dialog's card, the marked bars, the disabled buttons and fields (they may be
    // enabled while the toast shows).
    QList<QRect> cards;
    QList<QRect> bars;
    QList<QRect> disabled;
    // The places the screen or dialog names, first to last.
    QList<QRect> named;
    // The toasts and messages already shown over the window.
    QList<QRect> alerts;
    // The host's direction: the trailing corner is the bottom left right to left.
    bool rightToLeft = false;
};

// The areas of `host` (a window or an overlay dialog), in its coordinates, with `margin`
// kept to its side and bottom edges (8 under the title bar or the top edge). Every widget looked
// through is handed to `looked`, so that a caller can follow the changes of what lies
// under its toasts; `skip` (a toast of the caller's) is left out of the alerts.
Areas areasOf(const QWidget *host, int margin, const std::function<void(QWidget *)> &looked = {},
              const std::function<bool(const QWidget *)> &skip = {});

// The widget that takes the clicks over `host`: its topmost open overlay dialog, else
// `host` itself.
const QWidget *layerOf(const QWidget *host);

// The highest place an alert may take in `host`: under every shown widget there that
// alerts stay below, 0 without one.
int ceiling(const QWidget *host);

// The top-left corner of a free place of `size` inside `room` nearest to `wanted`: one
// that meets no rectangle of `blocked` (each kept at `gap`); none when there is no such
// place.
std::optional<QPoint> freePlace(const QSize &size, const QRect &room, const QList<QRect> &blocked, const QPoint &wanted,
                                int gap = 8);

// The highest top the columns of `place` are free up to, above it, of every rectangle of
// `blocked` (each kept at `gap`), and no higher than `top`.
int clearAbove(const QRect &place, const QList<QRect> &blocked, int top, int gap = 8);

// Whether the rectangle meets one of `rects`.
bool meetsAny(const QRect &place, const QList<QRect> &rects);

// Where an alert of `size` stands, wanted at `wanted` (its bottom trailing corner place)
// over `areas`, clear of `taken` (alerts placed before it): in the first named place that
// holds it (kNamedInset inside its edges where there is room), else at the free place
// nearest to `wanted` clear of the controls and of as much as the room allows of what
// alerts keep clear of (over the other alerts at worst), else where it covers the least
// of the controls.
QPoint placeFor(const Areas &areas, const QSize &size, const QPoint &wanted, const QList<QRect> &taken = {});

// The bottom trailing corner of `room` for an alert of `size`: the bottom right, the
// bottom left right to left.
QPoint trailingCorner(const QRect &room, const QSize &size, bool rightToLeft);

// Follows what lies under the alerts over a host: the widgets looked through (handed to
// follow()), the lists whose rows change or scroll, and the host itself; changed() comes
// once per turn of the event loop after any of them moved, resized, showed, hid, was
// enabled or disabled or changed its rows.
class Watch : public QObject
{
    Q_OBJECT

public:
    // Deleted with `parent`, the host when none is given.
    explicit Watch(QWidget *host, QObject *parent = nullptr);

    void follow(QWidget *widget);
    // The caller's own widgets (its toasts), whose changes are not reported.
    void setIgnored(const std::function<bool(const QObject *)> &ignored) { m_ignored = ignored; }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();

    QPointer<QWidget> m_host;
    QSet<QObject *> m_followed;
    std::function<bool(const QObject *)> m_ignored;
    bool m_pending = false;
};

} // namespace AlertPlaces
