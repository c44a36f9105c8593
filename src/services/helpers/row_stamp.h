#pragma once

#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>

// Marks a row about to be written as changed now and not yet synchronised.
inline Json stampedRow(Json row)
{
    row["syncStatus"] = 0;
    row["lastModified"] = ss(DateTimes::toIso(DateTimes::now()));
    return row;
}

// The same marks on a typed record the row writers store (a sale, a purchase, their
// lines, a voucher, a stock movement). `now` is given when the record's other dates
// must read the same instant.
template <typename Record>
void stampRecord(Record &record, const QDateTime &now = DateTimes::now())
{
    record.syncStatus = 0;
    record.lastModified = now;
}
