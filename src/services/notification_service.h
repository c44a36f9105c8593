#pragma once

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// What the program needs of a desktop notification facility.
class NotificationBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // True when the facility can be reached.
    virtual bool initialize() = 0;
    // Shows a notification; the payload comes back through tapped() when it is clicked.
    virtual void show(int id, const QString &title, const QString &body, const QString &payload) = 0;

Q_SIGNALS:
    void tapped(const QString &payload);
};

// The freedesktop notification service over D-Bus.
class DBusNotificationBackend : public NotificationBackend
{
    Q_OBJECT
public:
    using NotificationBackend::NotificationBackend;
    bool initialize() override;
    void show(int id, const QString &title, const QString &body, const QString &payload) override;

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &action);

private:
    bool m_ready = false;
    QHash<uint, QString> m_payloads;
};

// Desktop notifications of the program: shown now or at a later moment (kept by
// in-process timers), and a click routed into the program.
class NotificationService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *applicationName = "Sarvo Kassor";
    static constexpr const char *applicationId = "com.sarvo.kassor";

    explicit NotificationService(std::unique_ptr<NotificationBackend> backend = nullptr, QObject *parent = nullptr);
    ~NotificationService() override;

    // Initialises the facility once; without one the program works on and says so
    // once on the console.
    void initialize();
    bool available() const { return m_available; }

    // Throws std::runtime_error before a successful initialisation.
    void showInstantNotification(const QString &title, const QString &body, int id,
                                 const QMap<QString, QString> &payload);
    // Throws std::runtime_error for a moment already past. A later call with the
    // same id replaces the earlier one.
    void scheduleStockReminder(const QString &title, const QString &body, int id,
                               const QMap<QString, QString> &payload, const QDateTime &when);
    int scheduledCount() const { return int(m_scheduled.size()); }

    // Opens the products list for a signed-in user holding "inventoryManage".
    void setNavigator(std::function<void()> openProducts) { m_openProducts = std::move(openProducts); }
    void onNotificationTapped(const QString &payload);

private:
    std::unique_ptr<NotificationBackend> m_backend;
    bool m_available = false;
    bool m_initialized = false;
    QHash<int, QObject *> m_scheduled;
    std::function<void()> m_openProducts;
};
