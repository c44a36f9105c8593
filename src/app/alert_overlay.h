#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class AlertStack;
class CustomSnackbarContent;
class QWidget;

// Draws the alerts of an AlertStack as toasts above everything else in a host widget
// (the window's content), stacked up from 20 above its bottom edge, oldest lowest, 20 from
// its trailing edge (the right in English, the left in Arabic). The stack keeps clear of
// the page's fixed controls and bars and stays under the title bar (AlertPlaces), and it
// rises above the card of an open overlay dialog it would cover (its buttons are what is
// pressed next), as far as the window has room above it: a stack too tall for the room
// left closes up under the title bar. Toasts are placed again whenever the page under
// them changes. Attaches itself to the stack for its lifetime.
class AlertOverlay : public QObject
{
    Q_OBJECT

public:
    AlertOverlay(AlertStack &stack, QWidget *host);
    ~AlertOverlay() override;

    QWidget *host() const { return m_host; }
    // The toast of an alert that is up, or null.
    CustomSnackbarContent *toast(const QString &id) const { return m_toasts.value(id); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addToast(const QString &id);
    void removeToast(const QString &id);
    void placeToasts();
    // Where the cards of the open overlay dialogs stand in the host.
    QList<QRect> dialogCards() const;
    void raiseToasts();
    // Places and raises the toasts once the events of this turn are handled (a dialog's
    // card has its place by then).
    void scheduleRaise();
    bool isToast(const QObject *object) const;

    // The least room left above a stack (under the title bar), and between a stack lifted
    // over a dialog's card and the card.
    static constexpr int kTopMargin = 8;
    static constexpr int kCardGap = 4;

    AlertStack &m_stack;
    QPointer<QWidget> m_host;
    QHash<QString, CustomSnackbarContent *> m_toasts;
    bool m_raisePending = false;
};
