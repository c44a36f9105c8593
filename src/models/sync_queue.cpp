/*
 * Reads and writes rows of the push queue, refusing a row whose shape does not fit.
 */
#include "models/sync_queue.h"

#include "models/fields.h"

SyncQueue SyncQueue::fromMap(const Json &row)
{
    SyncQueue q;
    if (!row.is_object())
        throw RecordFormatError("queue row is not a map");
    // Both a missing and a null "id" leave it none; any other value has to parse.
    if (const auto id = row.find("id"); id != row.end() && !id->is_null())
        q.id = Fields::parsedInt(row, "id");
    q.tableName = Fields::text(row, "tableName");
    q.recordId = Fields::text(row, "recordId");
    q.operation = Fields::text(row, "operation");
    const auto retries = row.find("retryCount");
    // Stricter than the syncStatus reading of other records: "3" as text or 3.0 is refused, as
    // neither is stored as a JSON integer.
    if (retries == row.end() || !retries->is_number_integer())
        throw RecordFormatError("field \"retryCount\": not an integer");
    q.retryCount = retries->get<qint64>();
    q.createdAt = Fields::date(row, "createdAt");
    return q;
}

Json SyncQueue::toMap() const
{
    Json m = Json::object();
    m["tableName"] = ss(tableName);
    m["recordId"] = ss(recordId);
    m["operation"] = ss(operation);
    m["retryCount"] = retryCount;
    m["createdAt"] = Fields::dateText(createdAt);
    return m;
}
