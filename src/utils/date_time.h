#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Dates are ISO-8601 texts of local time without a zone.
namespace DateTimes {

// "yyyy-MM-ddTHH:mm:ss.zzz" in local time.
QString toIso(const QDateTime &t);

// Lenient reading: "T" or a space between date and time, 0 to 6 fraction digits,
// an optional zone ("Z" or +hh:mm) converted to local time, or a date alone.
// The literal CURRENT_TIMESTAMP (a column added by migration) and anything else
// that is not a date give none.
std::optional<QDateTime> parse(const QString &text);

// The current local time to the millisecond.
QDateTime now();

// Lets the C library keep the local time zone instead of checking /etc/localtime
// on every conversion (each local date read or written otherwise costs a stat).
// Called once at the start of a program, before any thread starts.
void cacheLocalTimeZone();

} // namespace DateTimes
