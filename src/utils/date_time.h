#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Dates are ISO-8601 texts of local time without a zone.
namespace DateTimes {

// "yyyy-MM-ddTHH:mm:ss.zzz" in local time.
QString toIso(const QDateTime &t);
// toIso as UTF-8, written without a format string for years 1000 to 9999 (the store
// writes rows in bulk).
std::string toIsoUtf8(const QDateTime &t);

// Lenient reading: "T" or a space between date and time, 0 to 6 fraction digits,
// an optional zone ("Z" or +hh:mm) converted to local time, or a date alone.
// The literal CURRENT_TIMESTAMP (a column added by migration) and anything else
// that is not a date give none.
std::optional<QDateTime> parse(const QString &text);
// As parse, for UTF-8 text; the stored form "yyyy-MM-ddTHH:mm:ss.zzz" is read without
// a regular expression (rows are read in bulk).
std::optional<QDateTime> parse(std::string_view text);
// Only the stored form "yyyy-MM-ddTHH:mm:ss.zzz" (a valid day and time); none otherwise.
std::optional<QDateTime> parseCanonical(std::string_view text);

// The current local time to the millisecond: the system's clock, or the moment a
// program fixed (setFixedNow).
QDateTime now();
// Fixes what now() answers, on every thread, until it is fixed again or given back to
// the system's clock (none): a tool that records a shop's history at set moments makes
// every document, voucher and stamp of it on those moments.
void setFixedNow(const std::optional<QDateTime> &at);
// The moment fixed, in milliseconds since the epoch; none while the system's clock runs.
std::optional<qint64> fixedNowMSecs();

// Lets the C library keep the local time zone instead of checking /etc/localtime
// on every conversion (each local date read or written otherwise costs a stat).
// Called once at the start of a program, before any thread starts.
void cacheLocalTimeZone();

} // namespace DateTimes
