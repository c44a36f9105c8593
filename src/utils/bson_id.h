#pragma once

#include <QString>

// Record identifiers: the milliseconds since the epoch in lower-case hexadecimal
// followed by 13 random hexadecimal digits (24 characters for dates from 2004 to 2527).
// Ids made by one thread within one millisecond are in ascending order.
class BsonId
{
public:
    static QString generate();
    static QString generateAt(qint64 msecsSinceEpoch);
};
