#include "services/sync/sync_service.h"

#include "services/database.h"
#include "utils/date_time.h"

SyncService::SyncService(Database &db, DatabaseService &service, QObject *parent)
    : QObject(parent), m_db(db), m_service(service)
{
}

SyncService::~SyncService() = default;

void SyncService::markForSync(const QString &tableName, const QString &recordId, const QString &operation)
{
    auto st = m_db.prepare("INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) "
                           "VALUES (?, ?, ?, 0, ?)");
    st.bind(1, tableName).bind(2, recordId).bind(3, operation).bind(4, DateTimes::toIso(DateTimes::now()));
    st.run();
}

void SyncService::initializeSyncSocket()
{
    ++m_syncSocketRequests;
}

void SyncService::initializeRecoverySocket()
{
    ++m_recoverySocketRequests;
}

void SyncService::startAutoSync()
{
    m_autoSyncStarted = true;
}
