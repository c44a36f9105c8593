#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class AlertStack;
class CustomSnackbarContent;
class QWidget;

namespace AlertPlaces {
class Watch;
}

// Draws the alerts of an AlertStack as toasts above everything else in a host widget
// (the window's content): stacked up from 20 above its bottom edge, oldest lowest, 20 from
// its trailing edge (the right in English, the left in Arabic), where that covers no
// control. A stack that would stands whole at the nearest place that covers none, as
// AlertPlaces says (over an open dialog, beside its card where there is room); one with
// no such place has its oldest toast at the nearest free place and the others closed up
// over it as far as the room free of controls above it goes, or else each at the free
// place nearest to its own. Toasts are placed again whenever what lies under them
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
