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
// (the window's content), 20 from its right edge and stacked up from 20 above its
// bottom edge, oldest lowest. A shown widget with the property keepClearOfAlerts (a
// selling screen's totals and checkout bar, a list's page bar) lifts the stack above
// itself; so does the card of an open overlay dialog the toasts would cover (its buttons
// are what is pressed next), as far as the window has room above it. No toast rises over
// a shown widget with the property keepAlertsBelow (the title bar: its window buttons,
// back arrow and language switch): a stack too tall for the room left closes up under
// it. Attaches itself to the stack for its lifetime.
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
    // Where the shown widgets to be kept clear stand in the host.
    QList<QRect> keptClearAreas() const;
    // Where the cards of the open overlay dialogs stand in the host.
    QList<QRect> dialogCards() const;
    // How far above the host's bottom edge the stack starts so that no toast of this
    // horizontal extent covers one of those areas.
    int clearance(const QList<QRect> &keptClear, int left, int right) const;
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
