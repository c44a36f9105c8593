/*
 * Shows desktop notifications through the session D-Bus, at once or at a later moment, and turns a
 * click on one into a call back into the program. The payload map travels as JSON text: it is kept
 * under the server's id when shown, handed back by the tapped signal and parsed to choose the
 * action. Initialisation has to succeed first, since both ways of showing throw without it.
 */
#include "services/notification_service.h"

#include "utils/console.h"
#include "utils/json.h"
#include "utils/log_categories.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QTimer>
#include <stdexcept>

namespace {
const char *kService = "org.freedesktop.Notifications";
const char *kPath = "/org/freedesktop/Notifications";

QString payloadText(const QMap<QString, QString> &payload)
{
    // Starts from an explicit object so that an empty map gives "{}" and not null; a tap on that
    // parses and ends quietly at the missing type.
    Json j = Json::object();
    for (auto it = payload.begin(); it != payload.end(); ++it)
        j[ss(it.key())] = ss(it.value());
    return qs(j.dump());
}
} // namespace

bool DBusNotificationBackend::initialize()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The checks run left to right: the interface is asked for the service only once the
    // connection and the pointer are known to be good.
    if (!bus.isConnected() || !bus.interface()
        || !bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value())
        return false;
    bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kService),
                QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    m_ready = true;
    return true;
}

void DBusNotificationBackend::show(int id, const QString &title, const QString &body, const QString &payload)
{
    Q_UNUSED(id);
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(NotificationService::applicationId));
    // The order and the D-Bus types are fixed by Notify, hence the uint and int casts: 0 replaces
    // no earlier notification, -1 leaves the timeout to the server, and "default" is the action
    // key for a click on the notification itself.
    call << QString::fromLatin1(NotificationService::applicationName) << uint(0) << QString() << title << body
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << int(-1);
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(call);
    if (!reply.isValid())
        throw std::runtime_error("notification refused: " + reply.error().message().toStdString());
    // Keyed by the id the server gave, not the caller's, because ActionInvoked reports the
    // server's.
    m_payloads.insert(reply.value(), payload);
}

void DBusNotificationBackend::onActionInvoked(uint serverId, const QString &action)
{
    Q_UNUSED(action);
    // The signal may also name notifications of other programs; ids not stored by show() are
    // ignored.
    if (m_payloads.contains(serverId))
        Q_EMIT tapped(m_payloads.value(serverId));
}

NotificationService::NotificationService(std::unique_ptr<NotificationBackend> backend, QObject *parent)
    : QObject(parent), m_backend(backend ? std::move(backend) : std::make_unique<DBusNotificationBackend>())
{
    connect(m_backend.get(), &NotificationBackend::tapped, this, &NotificationService::onNotificationTapped);
}

NotificationService::~NotificationService() = default;

void NotificationService::initialize()
{
    if (m_initialized)
        return;
    // Set before the attempt, so a failed one is not repeated by a later call.
    m_initialized = true;
    m_available = m_backend->initialize();
    if (!m_available) {
        qCWarning(lcNotifications) << "No desktop notification service found: notifications are not shown.";
    }
}

void NotificationService::showInstantNotification(const QString &title, const QString &body, int id,
                                                  const QMap<QString, QString> &payload)
{
    if (!m_available)
        throw std::runtime_error("notifications are not available");
    m_backend->show(id, title, body, payloadText(payload));
}

void NotificationService::scheduleStockReminder(const QString &title, const QString &body, int id,
                                                const QMap<QString, QString> &payload, const QDateTime &when)
{
    if (!m_available)
        throw std::runtime_error("notifications are not available");
    const qint64 delay = QDateTime::currentDateTime().msecsTo(when);
    if (delay < 0)
        throw std::runtime_error("the moment of the notification has passed");
    if (QObject *earlier = m_scheduled.take(id))
        earlier->deleteLater();
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // QTimer takes an int interval; far moments are reached in steps.
    const auto arm = [timer](qint64 left) { timer->start(int(std::min<qint64>(left, 24LL * 3600 * 1000))); };
    // A reminder 60 hours ahead is armed for 24, then 24, then 12 hours. Each wake measures
    // against the wall clock again, so an early one only arms the rest.
    connect(timer, &QTimer::timeout, this, [this, timer, id, title, body, payload, when, arm] {
        const qint64 left = QDateTime::currentDateTime().msecsTo(when);
        if (left > 0)
            return arm(left);
        // Cleared before showing, so the id no longer counts as scheduled even when show() throws.
        m_scheduled.remove(id);
        timer->deleteLater();
        try {
            m_backend->show(id, title, body, payloadText(payload));
        } catch (const std::exception &e) {
            Console::line("Error showing notification: ", e);
        }
    });
    m_scheduled.insert(id, timer);
    arm(delay);
}

void NotificationService::onNotificationTapped(const QString &payload)
{
    if (payload.isEmpty())
        return;
    try {
        const Json j = Json::parse(payload.toStdString());
        if (!j.is_object())
            throw std::runtime_error("payload is not a map");
        const auto type = j.find("type");
        if (type == j.end() || !type->is_string())
            return;
        const std::string t = type->get<std::string>();
        // An empty navigator is skipped here, as calling an empty std::function would throw.
        if ((t == "low_stock" || t == "expiry") && m_openProducts) {
            try {
                m_openProducts();
            } catch (const std::exception &e) {
                Console::line("Error navigating to screen: ", e);
            }
        }
    } catch (const std::exception &e) {
        Console::line("Error handling notification tap: ", e);
    }
}
