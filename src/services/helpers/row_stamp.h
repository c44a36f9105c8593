#pragma once

#include "utils/date_time.h"
#include "utils/json.h"

// Marks a row about to be written as changed now and not yet synchronised.
inline Json stampedRow(Json row)
{
    row["syncStatus"] = 0;
    row["lastModified"] = ss(DateTimes::toIso(DateTimes::now()));
    return row;
}
