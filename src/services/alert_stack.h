#pragma once

#include "models/message_data.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTimer;

// Short on-screen messages (toasts): a title and a text, an error or a warning, each up
// for three seconds. This is the model: which alerts are up, in which order, and their
// removal. An overlay of the interface draws them (the window's message strip) and
// reports a closing by hand; with no overlay attached nothing is shown or recorded.
class AlertStack : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLifetimeMs = 3000;

    explicit AlertStack(QObject *parent = nullptr);

    // The overlay that draws the alerts; alerts are shown only while one is attached.
    void setOverlay(QObject *overlay);
    bool hasOverlay() const { return !m_overlay.isNull(); }

    // Shows a message as the newest toast, for kLifetimeMs or, `untilClosed`, until it is
    // closed (a save that failed, which must be read); returns its id, or an empty text
    // when there is no overlay to show it on.
    QString showAlert(const MessageData &message, bool isError, bool untilClosed = false);
    // Removes an alert now (its close mark); an id already removed is ignored.
    void removeAlert(const QString &id);

    // Ids on screen, oldest first.
    QStringList ids() const { return m_order; }
    int count() const { return int(m_order.size()); }
    // The alert's place among those up (0 for the oldest), or -1 when it is not up.
    int positionOf(const QString &id) const { return int(m_order.indexOf(id)); }
    MessageData message(const QString &id) const;
    bool isError(const QString &id) const;

Q_SIGNALS:
    void alertShown(const QString &id);
    void alertRemoved(const QString &id);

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
