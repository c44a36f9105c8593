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
// selling screen's totals and checkout bar) lifts the stack above itself. Attaches
// itself to the stack for its lifetime.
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
    // How far above the host's bottom edge the stack starts so that no toast of this
    // horizontal extent covers one of those areas.
    int clearance(const QList<QRect> &keptClear, int left, int right) const;
    void raiseToasts();
    void scheduleRaise();
    bool isToast(const QObject *object) const;

    AlertStack &m_stack;
    QPointer<QWidget> m_host;
    QHash<QString, CustomSnackbarContent *> m_toasts;
    bool m_raisePending = false;
};
