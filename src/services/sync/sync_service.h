#pragma once

#include <QObject>
#include <QString>

class Database;
class DatabaseService;

// The sync server's client. Every local change is queued here (markForSync) and
// pushed to the server while the device channel is connected.
class SyncService : public QObject
{
    Q_OBJECT
public:
    SyncService(Database &db, DatabaseService &service, QObject *parent = nullptr);
    ~SyncService() override;

    // Appends one row to sync_queue (table, record id, operation, retry count 0,
    // created now). Inside a document's transaction the row is part of it.
    void markForSync(const QString &tableName, const QString &recordId,
                     const QString &operation = QStringLiteral("UPDATE"));

    // Opens the device channel (one for the run, however often asked).
    virtual void initializeSyncSocket();
    // Opens the recovery channel of an installation without a device record.
    virtual void initializeRecoverySocket();
    // Starts the five-second push (one timer for the run, however often asked).
    virtual void startAutoSync();

    bool autoSyncStarted() const { return m_autoSyncStarted; }
    int syncSocketRequests() const { return m_syncSocketRequests; }
    int recoverySocketRequests() const { return m_recoverySocketRequests; }

protected:
    Database &m_db;
    DatabaseService &m_service;
    bool m_autoSyncStarted = false;
    int m_syncSocketRequests = 0;
    int m_recoverySocketRequests = 0;
};
