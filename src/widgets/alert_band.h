#pragma once

#include "widgets/alert_places.h"

#include <QHash>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// The band a window gives its toasts and messages where nothing else is free, so that
// they cover nothing of the page or of a dialog:
// - where the screen in view keeps a place for it (a hidden widget of its layout with the
//   property alertBandPlace, between the parts that can give way and those that must stay
//   where they are), that place opens, the parts above it giving way: the selling screen's
//   lines table gives the room, its customer row, totals and checkout bar stay put;
// - else (and always with a dialog open) a strip along the window's bottom edge: the
//   window's layout keeps it as a bottom margin, so the page is laid out above it, and the
//   open overlay dialogs keep their cards above it (OverlayDialog::kStripProperty).
//
// It is as tall as the alerts that hold it need, side by side in rows as wide as the band,
// no taller than the page can give while keeping its least height, and closes once they
// have all let it go (or gone): held while its alerts are up, it neither opens nor closes
// under them as they move, so the page moves at most twice (when the first asks and when
// the last goes). A window without a layout has no band.
class AlertBand : public QObject
{
    Q_OBJECT

public:
    // The property of the place a screen keeps for the band.
    static constexpr const char *kPlaceProperty = "alertBandPlace";

    // The band of `widget`'s window, made on first use; null when that window has no layout.
    static AlertBand *of(QWidget *widget);

    // The places of alerts of `sizes` over `host`: `arrange` gives them over the areas
    // `walk` gives, or none when they cannot all stand clear; then the band of the host's
    // window is held for `holder`, tall enough for them beside the other alerts up, and
    // they are arranged again over the areas then. `places` is none when not even the
    // band freed room for them.
    struct Arranged
    {
        AlertPlaces::Areas areas;
        std::optional<QList<QPoint>> places;
    };
    static Arranged arrange(QWidget *host, QObject *holder, const QList<QSize> &sizes, int margin,
                            const std::function<AlertPlaces::Areas()> &walk,
                            const std::function<std::optional<QList<QPoint>>(const AlertPlaces::Areas &)> &arrange);
    // The height of the bottom strip of `window` (0 when it has none open).
    static int heightOf(const QWidget *window);

    // Holds the band for `holder`, tall enough for alerts of `sizes` side by side (`margin`
    // kept to the window's edges), until released or destroyed; the page is laid out anew
    // at once. True when the band changed.
    bool hold(QObject *holder, const QList<QSize> &sizes, int margin);
    void release(QObject *holder);
    // Moves a band held to where it now belongs (a dialog opened or closed over the screen
    // that keeps a place for it). True when it moved.
    bool follow();
    int height() const { return m_height; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Hold
    {
        QList<QSize> sizes;
        int margin = 0;
    };

    explicit AlertBand(QWidget *window);
    // The place the screen in view keeps for the band, when no dialog is open.
    QWidget *placeInView() const;
    // The height the holds ask of the band at `place` (the bottom strip when null), and
    // the most the page can give there.
    int wanted(const QWidget *place) const;
    int room(const QWidget *place) const;
    int heightFor(const Hold &hold, const QWidget *place) const;
    bool apply();

    QPointer<QWidget> m_window;
    QMargins m_base;
    QHash<QObject *, Hold> m_holds;
    QPointer<QWidget> m_place;
    int m_height = 0;
};
