#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <optional>

class AlertStack;
class CustomSnackbarContent;
class QWidget;

namespace AlertPlaces {
struct Areas;
class Watch;
}

// Draws the alerts of an AlertStack as toasts above everything else in a host widget
// (the window's content): stacked up from 20 above its bottom edge, oldest lowest, 20 from
// its trailing edge (the right in English, the left in Arabic), where that covers nothing
// a user clicks or reads. A stack that would stands whole at the nearest place that covers
// nothing, as AlertPlaces says (over an open dialog, beside its card where there is room);
// else each toast at the free place nearest to its own, over the one below it. Where they
// cannot all stand clear, the window gives them a band of their own (AlertBand), held
// while toasts are up, in which they stand side by side from its trailing end.
// Toasts too many even for the band stand over those it holds, newer over older; a
// window without a free place even for one has its oldest toast where it covers the
// least and the others closed up over it. Toasts are placed again whenever what lies under them
// changes, and let clicks through to it. Attaches itself to the stack for its lifetime.
class AlertOverlay : public QObject
{
    Q_OBJECT

public:
    AlertOverlay(AlertStack &stack, QWidget *host);
    ~AlertOverlay() override;

    QWidget *host() const { return m_host; }
    // The toast of an alert that is up, or null.
    CustomSnackbarContent *toast(const QString &id) const { return m_toasts.value(id); }

private:
    void addToast(const QString &id);
    void removeToast(const QString &id);
    void placeToasts();
    using Toasts = QList<std::pair<CustomSnackbarContent *, QSize>>;
    // Where the toasts up (oldest first) stand clear of everything: the stack whole, else
    // each nearest to its own place; none when they cannot all.
    static std::optional<QList<QPoint>> clearPlaces(const AlertPlaces::Areas &areas, const Toasts &toasts);
    // Each toast at the free place nearest to its own, or none.
    static QList<std::optional<QPoint>> eachClear(const AlertPlaces::Areas &areas, const Toasts &toasts);
    // Where they stand when not even the band frees room for them all: those it holds at
    // their free places and the others over them; with no free place at all, crowded.
    static QList<QPoint> fallbackPlaces(const AlertPlaces::Areas &areas, const Toasts &toasts);
    static QList<QPoint> crowdedPlaces(const AlertPlaces::Areas &areas, const Toasts &toasts);
    void raiseToasts();
    // What follows the page under the toasts while some are up.
    AlertPlaces::Watch *watch();
    bool isToast(const QObject *object) const;

    // The least step between two toasts closed up: each shows its title.
    static constexpr int kLeastStep = 40;

    AlertStack &m_stack;
    QPointer<QWidget> m_host;
    AlertPlaces::Watch *m_watch = nullptr;
    QHash<QString, CustomSnackbarContent *> m_toasts;
};
