/*
 * Finds purchase lines that are near or past their expiry and raises alerts and desktop
 * notifications for them. The repeating timer and a single shot at the start both lead to
 * checkExpiringItems, which reads the watched items and their dated lines, lets
 * ExpiryAlert::classify choose, notifies line by line and hands the whole list to the handler at
 * the end. The screen is held by a guarded pointer: once it is destroyed the timer goes on, but
 * scans find nothing. Errors are caught inside the scan, so none reaches the event loop.
 */
#include "services/expiry_alert_service.h"

#include "l10n/s.h"
#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/notification_service.h"
#include "utils/console.h"
#include "utils/date_time.h"

#include <QTimer>
#include <unordered_map>

#include <exception>

namespace {

QString title()
{
    return S::t("Inventory Expiry Alert", "تنبيه انتهاء صلاحية المخزون");
}

} // namespace

ExpiryAlertService::ExpiryAlertService(DatabaseService &service, NotificationService *notifications, QObject *parent)
    : QObject(parent), m_service(service), m_notifications(notifications)
{
}

ExpiryAlertService::~ExpiryAlertService()
{
    stopMonitoring();
}

void ExpiryAlertService::startMonitoring(QObject *context)
{
    if (m_running) {
        // A null context leaves the earlier screen in place, and moving to a new one neither
        // restarts the timer nor scans at once.
        if (context)
            m_context = context;
        return;
    }
    m_context = context;
    m_running = true;
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("expiryScanTimer"));
    m_timer->setInterval(kPeriodMs);
    connect(m_timer, &QTimer::timeout, this, [this] { checkExpiringItems(); });
    m_timer->start();
    // Not waited for: the scan runs once the caller has returned to the event loop.
    QTimer::singleShot(0, this, [this] { checkExpiringItems(); });
}

void ExpiryAlertService::stopMonitoring()
{
    if (m_timer) {
        m_timer->stop();
        // Deleted later, not at once, because a handler called from the timer's own timeout may
        // stop the monitoring.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_running = false;
    // A first scan already queued can still run after a stop; without a context it returns empty.
    m_context = nullptr;
}

int ExpiryAlertService::daysUntil(const QDateTime &expiry, const QDateTime &now)
{
    // An expiry 36 hours ahead gives 1, and one 12 hours past gives 0. The result turns negative
    // only once a full 24 hours have passed, so that is when an item starts to count as expired
    // below.
    return int(now.msecsTo(expiry) / (24LL * 3600 * 1000));
}

int ExpiryAlertService::notificationId(const QString &itemId)
{
    // FNV-1a over the UTF-8 bytes: fixed across runs, unlike qHash.
    quint32 hash = 2166136261u;
    for (const char byte : itemId.toUtf8()) {
        // The cast keeps bytes above 127, as in Arabic ids, from being sign-extended before the
        // xor.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    // Keeps 30 bits, at most 1073741823, so adding the days still fits an int.
    return int(hash & 0x3FFFFFFFu);
}

QString ExpiryAlertService::dateText(const QDateTime &date)
{
    const QDate day = date.date();
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

// Only exactly 7, 3 or 1 days, or a negative count, give a notification; 5 or 0 days leave the
// kind None. For an item whose hash is 1000 the ids are 1007, 1003 and 1001, and 1000 once
// expired, so two lines of one item with the same days share an id.
ExpiryNotification ExpiryAlertService::notificationFor(const Item &item, const BuyItem &line, int days,
                                                       const QDateTime &now)
{
    ExpiryNotification n;
    const QString itemId = item.id.value_or(QString());
    if (days == 7 || days == 3 || days == 1) {
        n.kind = ExpiryNotification::Kind::Scheduled;
        n.id = notificationId(itemId) + days;
        n.title = title();
        n.body = item.displayName() + QLatin1Char(' ') + S::t("Expires on", "ينتهي في") + QLatin1Char(' ')
            + (line.expiryDate ? dateText(*line.expiryDate) : QString()) + QStringLiteral(" (") + QString::number(days)
            + QLatin1Char(' ') + S::t("days remaining", "أيام متبقية") + QLatin1Char(')');
        n.payload = {{QStringLiteral("type"), QStringLiteral("expiry")},
                     {QStringLiteral("itemId"), itemId},
                     {QStringLiteral("daysUntilExpiry"), QString::number(days)}};
        n.when = now.addSecs(8 * 3600);
    } else if (days < 0) {
        n.kind = ExpiryNotification::Kind::Instant;
        n.id = notificationId(itemId);
        n.title = title();
        n.body = item.displayName() + QLatin1Char(' ') + S::t("Expired", "منتهي الصلاحية") + QStringLiteral(" (")
            + QString::number(-days) + QLatin1Char(' ') + S::t("days ago", "أيام مضت") + QLatin1Char(')');
        n.payload = {{QStringLiteral("type"), QStringLiteral("expiry")},
                     {QStringLiteral("itemId"), itemId},
                     {QStringLiteral("expired"), QStringLiteral("true")}};
    }
    return n;
}

// Errors stop here so that one failed notification does not end the scan. A missing notification
// service is reported the same way, once for each alert that needed one.
void ExpiryAlertService::scheduleNotifications(const Item &item, const BuyItem &line, int days, const QDateTime &now)
{
    try {
        const ExpiryNotification n = notificationFor(item, line, days, now);
        if (n.kind == ExpiryNotification::Kind::None)
            return;
        if (!m_notifications)
            throw std::runtime_error("notifications are not available");
        if (n.kind == ExpiryNotification::Kind::Scheduled)
            m_notifications->scheduleStockReminder(n.title, n.body, n.id, n.payload, n.when);
        else
            m_notifications->showInstantNotification(n.title, n.body, n.id, n.payload);
    } catch (const std::exception &error) {
        Console::line("Error scheduling expiry notifications: ", error);
    }
}

std::vector<ExpiryAlert> ExpiryAlertService::checkExpiringItems()
{
    ++m_scanCount;
    std::vector<ExpiryAlert> alerts;
    try {
        if (!m_context)
            return alerts;
        ItemHelper &items = m_service.itemHelper();
        PurchaseHelper &purchases = m_service.purchaseHelper();
        const std::vector<Item> watched = m_service.rows().items().find(Filter("expiryReminderEnabled = ?", Json::array({"1"})));
        // Every dated purchase line of the watched items in one query, by item.
        std::unordered_map<QString, std::vector<BuyItem>> linesByItem;
        // Picks items by the same condition as the query above, so the two must be changed
        // together.
        const Filter dated("expiryDate IS NOT NULL AND item IN (SELECT id FROM items WHERE expiryReminderEnabled = ?)",
                           Json::array({"1"}));
        for (BuyItem &line : purchases.findBuyItems(dated))
            linesByItem[line.item].push_back(std::move(line));
        // Taken once, so that every line of the scan is measured from the same moment.
        const QDateTime now = DateTimes::now();
        for (const Item &item : watched) {
            const auto found = linesByItem.find(item.id.value_or(QString()));
            if (found == linesByItem.end())
                continue;
            for (const BuyItem &line : found->second) {
                if (!line.expiryDate)
                    continue;
                const int days = daysUntil(*line.expiryDate, now);
                // A line whose unit can no longer be found gives neither an alert nor a
                // notification.
                if (!items.findItemUnit(line.unit))
                    continue;
                const auto type = ExpiryAlert::classify(days, item.qty);
                if (!type)
                    continue;
                alerts.push_back({item, line, days, *type});
                scheduleNotifications(item, line, days, now);
            }
        }
        if (!alerts.empty()) {
            // The screen may have gone during the scan. The throw is caught just below: the
            // handler is not called, but notifications already raised stay and the alerts are
            // still returned.
            if (!m_context)
                throw std::runtime_error("the screen has gone");
            if (m_alertsHandler)
                m_alertsHandler(alerts);
        }
    } catch (const std::exception &error) {
        Console::line("Error checking expiring items: ", error);
    }
    return alerts;
}
