/*
 * Keeps each alert in a hash by id and its place in a separate list, with timeouts and closings by
 * hand both ending in removeAlert.
 */
#include "services/alert_stack.h"

#include "utils/bson_id.h"

#include <QTimer>

AlertStack::AlertStack(QObject *parent)
    : QObject(parent)
{
}

void AlertStack::setOverlay(QObject *overlay)
{
    m_overlay = overlay;
}

QString AlertStack::showAlert(const MessageData &message, bool isError, bool untilClosed)
{
    if (!hasOverlay())
        return QString();
    const QString id = BsonId::generate();
    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("alertTimer"));
    timer->setSingleShot(true);
    timer->setInterval(kLifetimeMs);
    connect(timer, &QTimer::timeout, this, [this, id] { removeAlert(id); });
    m_alerts.insert(id, Alert{message, isError, timer});
    m_order.append(id);
    // Emitted once the hash and the list hold the alert, so a directly connected slot can already
    // read its message and position.
    Q_EMIT alertShown(id);
    if (!untilClosed)
        timer->start();
    return id;
}

void AlertStack::removeAlert(const QString &id)
{
    const auto it = m_alerts.find(id);
    if (it == m_alerts.end())
        return;
    QTimer *timer = it->timer;
    m_alerts.erase(it);
    m_order.removeOne(id);
    timer->stop();
    // Deletion waits for the event loop, because this may be running inside the timer's own
    // timeout signal.
    timer->deleteLater();
    Q_EMIT alertRemoved(id);
}

MessageData AlertStack::message(const QString &id) const
{
    return m_alerts.value(id).message;
}

bool AlertStack::isError(const QString &id) const
{
    return m_alerts.value(id).isError;
}
