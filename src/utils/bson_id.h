#pragma once

#include <QString>
#include <optional>

// Record identifiers: the milliseconds since the epoch in lower-case hexadecimal
// followed by 13 random hexadecimal digits (24 characters for dates from 2004 to 2527).
// Ids made by one thread within one millisecond are in ascending order.
class BsonId
{
public:
    // At now(): the system's clock, or the moment fixed by DateTimes::setFixedNow.
    static QString generate();
    static QString generateAt(qint64 msecsSinceEpoch);
    // The random digits of the ids the calling thread makes from here on follow from
    // `seed` (a tool that records a fixed history makes the same ids on every run, with
    // the clock fixed); none takes them from the system's entropy again.
    static void setSeed(std::optional<quint64> seed);
};
