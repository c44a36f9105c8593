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
// and dialog: a toast covers nothing a user clicks or reads of what takes the clicks (the
// open overlay dialog, else the screen), and never the title bar.
//
// - What is clicked: every shown, enabled button, field (line, number, text and combo
//   fields), scroll bar and tab bar, the parts of them scrolled into view included.
// - What is read: the drawn text or picture of every label, the rows (cells) of lists and
//   tables in view and their headers, the disabled buttons and fields (what they say), and
//   every widget that draws its own content (a widget of its own class with nothing shown
//   inside it: a painted amount, a tab, a card).
// - The bars and rows a screen keeps whole (the widgets it marks with the property
//   keepClearOfAlerts: the totals, a page bar, each row of a list made of widgets) count
//   as read whole.
// - Toasts keep clear of one another, and of an open dialog's card where the room allows.
// - They stand below every shown widget with the property keepAlertsBelow (the title bar);
//   over an open dialog, whose card may rise over the title bar, they may stand over the
//   card there, never over the title bar around it (its buttons show, dimmed).
//
// A toast stands at the bottom trailing corner, else in the place the screen or dialog
// names (a shown widget with the property alertPlace), else at the nearest place free of
// all that. Where no place is free, the window gives its alerts a band of their own
// (AlertBand): the page gives it room (in the place the screen keeps for it, else along
// the window's bottom edge, the open dialogs keeping their cards above it), so that the
// toasts stand in the band over nothing at all. Only a window without room even for the
// band has its toasts stand where they cover the least.
// Toasts mark themselves with the property alertLayer (and restingPlace, where one comes
// to rest in its parent while it slides in); they are never counted among what is covered.
namespace AlertPlaces {

// How far inside a named place an alert stands from its edges, where the place holds it.
constexpr int kNamedInset = 8;
// The least room kept between an alert and what it keeps clear of.
constexpr int kGap = 8;

struct Areas
{
    // Where toasts may stand at all: inside the margins, under the title bar.
    QRect room;
    // What is clicked: the enabled controls.
    QList<QRect> controls;
    // What is read: drawn texts and pictures, the rows in view, headers, disabled controls,
    // widgets that draw their own content.
    QList<QRect> texts;
    // The bars and rows the screen or dialog keeps whole.
    QList<QRect> bars;
    // An open dialog's card: alerts stand beside it where the room allows (what is inside
    // it is counted above).
    QList<QRect> cards;
    // The places the screen or dialog names, first to last.
    QList<QRect> named;
    // The toasts and messages already shown over the window.
    QList<QRect> alerts;
    // The host's direction: the trailing corner is the bottom left right to left.
    bool rightToLeft = false;

    // What an alert never covers, the other alerts included.
    QList<QRect> kept() const { return controls + texts + bars + alerts; }
};

// The areas of `host` (a window or an overlay dialog), in its coordinates, with `margin`
// kept to its side and bottom edges (kGap under the title bar or the top edge). Every
// widget looked through is handed to `looked`, so that a caller can follow the changes of
// what lies under its toasts; `skip` (a toast of the caller's) is left out of the alerts.
Areas areasOf(const QWidget *host, int margin, const std::function<void(QWidget *)> &looked = {},
              const std::function<bool(const QWidget *)> &skip = {});

// What of `widget` (a child of what takes the clicks) is read, in its own coordinates:
// the drawn text or picture of a label, the rows in view of a list or table, the whole
// of a header or of a widget that draws its own content; empty for the rest.
QList<QRect> readParts(const QWidget *widget);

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
                                int gap = kGap);

// The highest top the columns of `place` are free up to, above it, of every rectangle of
// `blocked` (each kept at `gap`), and no higher than `top`.
int clearAbove(const QRect &place, const QList<QRect> &blocked, int top, int gap = kGap);

// Whether the rectangle meets one of `rects`.
bool meetsAny(const QRect &place, const QList<QRect> &rects);

// Where an alert of `size` stands clear of all an alert keeps clear of over `areas` and of
// `taken` (alerts placed before it): in the first named place that holds it (kNamedInset
// inside its edges where there is room), else at the free place nearest to `wanted`,
// beside an open dialog's card where the room allows; none when no place is free.
std::optional<QPoint> clearPlace(const Areas &areas, const QSize &size, const QPoint &wanted,
                                 const QList<QRect> &taken = {});

// Where an alert of `size` covers the least: of the controls first, then of what is read;
// nearest to `wanted` among equals.
QPoint leastCovering(const Areas &areas, const QSize &size, const QPoint &wanted);

// clearPlace(), else leastCovering().
QPoint placeFor(const Areas &areas, const QSize &size, const QPoint &wanted, const QList<QRect> &taken = {});

// The bottom trailing corner of `room` for an alert of `size`: the bottom right, the
// bottom left right to left.
QPoint trailingCorner(const QRect &room, const QSize &size, bool rightToLeft);

// The height of alerts of `sizes` side by side, in rows as wide as `width` allows, kGap
// apart.
int rowsHeight(const QList<QSize> &sizes, int width);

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
