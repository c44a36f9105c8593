#pragma once

#include "models/expiry_alert.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class DatabaseService;
class NotificationService;
class QTimer;

// What a scan asks of the notification service for one alert.
struct ExpiryNotification
{
    enum class Kind { None, Scheduled, Instant };
    Kind kind = Kind::None;
    int id = 0;
    QString title;
    QString body;
    QMap<QString, QString> payload;
    // The moment of a scheduled notification.
    QDateTime when;
};

// The expiry monitor. While running (the home screen is shown) it scans at once and then
// every 4 hours the purchase lines with an expiry date of every item whose expiry
// reminder is on, hands the lines that need attention to the alerts handler (the dialog)
// and schedules or shows desktop notifications for them.
class ExpiryAlertService : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 4 * 3600 * 1000;

    using AlertsHandler = std::function<void(const std::vector<ExpiryAlert> &alerts)>;

    // Without a notification service no notification is raised.
    explicit ExpiryAlertService(DatabaseService &service, NotificationService *notifications = nullptr,
                                QObject *parent = nullptr);
    ~ExpiryAlertService() override;

    void setAlertsHandler(AlertsHandler handler) { m_alertsHandler = std::move(handler); }

    // Starts scanning for the screen `context`: at once, then every 4 hours. Already
    // running, it only moves over to a newer context.
    void startMonitoring(QObject *context);
    // Safe when not running.
    void stopMonitoring();
    bool isRunning() const { return m_running; }
    QObject *context() const { return m_context.data(); }
    int scanCount() const { return m_scanCount; }

    // One scan; gives the alerts found (nothing without a living context). Errors are
    // written to the console and end the scan.
    std::vector<ExpiryAlert> checkExpiringItems();

    // Whole days from now to the expiry, truncated toward zero.
    static int daysUntil(const QDateTime &expiry, const QDateTime &now);
    // A hash of the item id that is the same in every run, non-negative and leaves room
    // for adding 7 within int.
    static int notificationId(const QString &itemId);
    // d/M/yyyy, without leading zeros.
    static QString dateText(const QDateTime &date);
    // The notification of one alert, texts in the active language.
    static ExpiryNotification notificationFor(const Item &item, const BuyItem &line, int days, const QDateTime &now);

private:
    void scheduleNotifications(const Item &item, const BuyItem &line, int days, const QDateTime &now);

    DatabaseService &m_service;
    NotificationService *m_notifications;
    AlertsHandler m_alertsHandler;
    QPointer<QObject> m_context;
    QTimer *m_timer = nullptr;
    bool m_running = false;
    int m_scanCount = 0;
};
