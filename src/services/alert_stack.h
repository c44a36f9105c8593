#pragma once

#include "models/message_data.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTimer;

// Short on-screen messages (toasts) stacked in the bottom-right corner of the window.
// This is the model: which alerts are up, in which order, and their three-second
// removal. An overlay of the interface draws them and reports a closing by hand; with
// no overlay attached nothing is shown or recorded.
class AlertStack : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSpacing = 92;
    static constexpr int kBottomMargin = 20;
    static constexpr int kRightMargin = 20;
    static constexpr int kLifetimeMs = 3000;

    explicit AlertStack(QObject *parent = nullptr);

    // The overlay that draws the alerts; alerts are shown only while one is attached.
    void setOverlay(QObject *overlay);
    bool hasOverlay() const { return !m_overlay.isNull(); }

    // Shows a message as a new toast above the others; returns its id, or an empty
    // text when there is no overlay to show it on.
    QString showAlert(const MessageData &message, bool isError);
    // Removes an alert now (its close mark, after the exit animation); an id already
    // removed is ignored.
    void removeAlert(const QString &id);

    // Ids on screen, oldest first.
    QStringList ids() const { return m_order; }
    int count() const { return int(m_order.size()); }
    // The alert's place (0 for the oldest), or -1 when it is not up.
    int positionOf(const QString &id) const { return int(m_order.indexOf(id)); }
    // Distance of the alert's bottom from the overlay's bottom edge, or -1.
    int bottomOffsetOf(const QString &id) const;
    static int bottomOffsetAt(int position) { return kBottomMargin + position * kSpacing; }
    MessageData message(const QString &id) const;
    bool isError(const QString &id) const;

Q_SIGNALS:
    void alertShown(const QString &id);
    void alertRemoved(const QString &id);
    // Every alert that remains is to be redrawn at its new place.
    void positionsChanged();

private:
    struct Alert
    {
        MessageData message;
        bool isError = false;
        QTimer *timer = nullptr;
    };

    QPointer<QObject> m_overlay;
    QHash<QString, Alert> m_alerts;
    QStringList m_order;
};
