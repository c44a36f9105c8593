#pragma once

#include <QDate>

// A span of whole days, the first and the last day included.
struct DateRange
{
    QDate first;
    QDate last;

    bool operator==(const DateRange &) const = default;
};
