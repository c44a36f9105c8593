/*
 * Reads and writes date-times of one fixed 23-character form digit by digit and leaves the rest to
 * the general routines. The row readers look up the text, try the fast parser and fall back to
 * Fields when the key is missing, the value is not text or the form differs, so errors and
 * defaults come from there.
 */
#include "models/row_dates.h"

#include "models/fields.h"
#include "utils/date_time.h"

namespace RowDates {

namespace {
// The value of `count` ASCII digits at `pos`, or -1.
int digits(std::string_view s, std::size_t pos, std::size_t count)
{
    // The caller checks the length first, as s[i] has no bounds check. "07" gives 7 and "0a" gives
    // -1, which digits alone never give.
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

void put(char *out, int value, int count)
{
    // Filled from the last digit back, so 7 over two places becomes "07".
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

const std::string *textAt(const Json &m, const char *key)
{
    if (!m.is_object())
        return nullptr;
    const auto it = m.find(key);
    if (it == m.end() || !it->is_string())
        return nullptr;
    // The pointer refers into `m` and holds only while `m` is unchanged.
    return &it->get_ref<const std::string &>();
}
} // namespace

std::optional<QDateTime> parseCanonical(std::string_view s)
{
    if (s.size() != 23 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':'
        || s[19] != '.')
        return std::nullopt;
    const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
    const int hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
    const int msec = digits(s, 20, 3);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || msec < 0)
        return std::nullopt;
    // Digits alone do not make a date: 30 February or hour 24 is turned away here.
    const QDate calendarDay(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!calendarDay.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(calendarDay, time, Qt::LocalTime);
}

std::string isoText(const QDateTime &t)
{
    const QDateTime local = t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
    int year = 0, month = 0, day = 0;
    local.date().getDate(&year, &month, &day);
    // A year outside 1000 to 9999 would not fill exactly four digits, so the general formatter
    // takes it, as it does an invalid time.
    if (!local.isValid() || year < 1000 || year > 9999)
        return DateTimes::toIso(t).toStdString();
    // The time is split by division: 3,723,004 ms gives 01:02:03.004.
    const int msecs = local.time().msecsSinceStartOfDay();
    std::string out(23, '\0');
    char *p = out.data();
    put(p, year, 4);
    p[4] = '-';
    put(p + 5, month, 2);
    p[7] = '-';
    put(p + 8, day, 2);
    p[10] = 'T';
    put(p + 11, msecs / 3600000, 2);
    p[13] = ':';
    put(p + 14, msecs / 60000 % 60, 2);
    p[16] = ':';
    put(p + 17, msecs / 1000 % 60, 2);
    p[19] = '.';
    put(p + 20, msecs % 1000, 3);
    return out;
}

QDateTime date(const Json &m, const char *key)
{
    if (const std::string *text = textAt(m, key)) {
        if (auto d = parseCanonical(*text))
            return *d;
    }
    return Fields::date(m, key);
}

QDateTime dateOrNow(const Json &m, const char *key)
{
    if (const std::string *text = textAt(m, key)) {
        if (auto d = parseCanonical(*text))
            return *d;
    }
    return Fields::dateOrNow(m, key);
}

} // namespace RowDates
