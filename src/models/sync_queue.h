#pragma once

#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One queued local change waiting to be pushed to the sync server (table
// `sync_queue`); the queue is pushed oldest first.
struct SyncQueue
{
    // Assigned by the database; never written.
    std::optional<qint64> id;
    QString tableName;
    QString recordId;
    // "CREATE", "UPDATE" or "DELETE".
    QString operation;
    // Failed push attempts so far.
    qint64 retryCount = 0;
    QDateTime createdAt;

    // "id" parsed from its text (none when absent); "retryCount" must be an
    // integer and "createdAt" a date text. Throws RecordFormatError.
    static SyncQueue fromMap(const Json &row);
    // Row map without "id", so an insert gets the next number and an update keeps it.
    Json toMap() const;

    bool operator==(const SyncQueue &) const = default;
};
