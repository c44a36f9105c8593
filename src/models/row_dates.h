#pragma once

// Date fields of rows that are read and written in bulk (100,000 sales at a time).
// The store writes one form, "yyyy-MM-ddTHH:mm:ss.zzz"; these read and write it
// without a regular expression or a format string and give the same values as
// Fields::date / dateOrNow and DateTimes::toIso, to which anything else is left.
#include "utils/json.h"

#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>

namespace RowDates {

// The canonical text; none for any other text.
std::optional<QDateTime> parseCanonical(std::string_view text);
// DateTimes::toIso as UTF-8.
std::string isoText(const QDateTime &t);

// As Fields::date (present, a date-time text; RecordFormatError otherwise).
QDateTime date(const Json &m, const char *key);
// As Fields::dateOrNow (absent or null gives now).
QDateTime dateOrNow(const Json &m, const char *key);

} // namespace RowDates
