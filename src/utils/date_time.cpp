/*
 * Converts between times and the stored text yyyy-MM-ddTHH:mm:ss.zzz in local time, and supplies
 * the current time. Writing and reading each have a quick path for the exact 23-character form and
 * fall back to Qt's formatting or a regular expression for the rest. The current time comes from
 * the system clock unless a fixed moment has been set; that moment is one atomic value shared by
 * all threads.
 */
#include "utils/date_time.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <atomic>
#include <limits>

namespace DateTimes {

namespace {
// The value of `count` ASCII digits at `pos`, or -1.
int digits(std::string_view s, std::size_t pos, std::size_t count)
{
    // Does not check the length of `s`: parseCanonical() does so before calling.
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Fills from the right and pads with zeros: 7 in two places gives 07. Digits beyond `count` are
// dropped, so the value must fit.
void put(char *out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}
} // namespace

namespace {
// The stored form written by Qt's own formatting: for the times the digits below cannot
// write (invalid, or a year outside 1000-9999).
QString formattedIso(const QDateTime &t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}
} // namespace

QString toIso(const QDateTime &t)
{
    // The digits written directly: Qt's formatting of a pattern costs several times more,
    // and every stored row and queued change takes a time.
    const std::string digits = toIsoUtf8(t);
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

std::string toIsoUtf8(const QDateTime &t)
{
    const QDateTime local = t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
    int year = 0, month = 0, day = 0;
    local.date().getDate(&year, &month, &day);
    // put() has room for exactly four digits of the year, so other years and invalid times take
    // the slower way.
    if (!local.isValid() || year < 1000 || year > 9999)
        return formattedIso(t).toStdString();
    // 13:05:09.250 is 47109250 ms: / 3600000 gives 13, / 60000 % 60 gives 5, / 1000 % 60 gives 9
    // and % 1000 gives 250.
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

std::optional<QDateTime> parseCanonical(std::string_view s)
{
    // The size is tested first, which makes the fixed positions here and in digits() valid.
    if (s.size() != 23 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':'
        || s[19] != '.')
        return std::nullopt;
    const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
    const int hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
    const int msec = digits(s, 20, 3);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || msec < 0)
        return std::nullopt;
    const QDate calendarDay(year, month, day);
    const QTime time(hour, minute, second, msec);
    // Digits alone are not enough: 2023-02-30 or 25:00 is refused here.
    if (!calendarDay.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(calendarDay, time, Qt::LocalTime);
}

std::optional<QDateTime> parse(std::string_view text)
{
    // The stored form is tried first, which spares it the conversion to QString and the regular
    // expression.
    if (auto d = parseCanonical(text))
        return d;
    return parse(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

std::optional<QDateTime> parse(const QString &text)
{
    // Groups 1 to 3 are the date, 4 to 7 the optional time and its fraction, 8 the optional zone.
    // A date alone means midnight.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int msec = 0;
    const QString frac = m.captured(7);
    // Padded, then cut to three digits: "5" gives 500 ms, and "1239" gives 123 because nothing is
    // rounded.
    if (!frac.isEmpty())
        msec = (frac + QStringLiteral("000")).left(3).toInt();
    const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                     m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), msec);
    if (!time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        // "+05:30" becomes "0530", giving 5 * 3600 + 30 * 60 = 19800 seconds; "-03" gives -10800.
        QString z = zone.mid(1);
        z.remove(QLatin1Char(':'));
        const int hh = z.left(2).toInt();
        const int mm = z.size() > 2 ? z.mid(2, 2).toInt() : 0;
        offset = (hh * 3600 + mm * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
}

void cacheLocalTimeZone()
{
    // A TZ that is already set is kept. The change applies to the whole process.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}

namespace {
// The fixed moment in milliseconds since the epoch; the lowest value: none.
constexpr qint64 kSystemClock = std::numeric_limits<qint64>::min();
// Relaxed access is enough because no other data is published along with this value.
std::atomic<qint64> fixedNow{kSystemClock};
} // namespace

QDateTime now()
{
    const std::optional<qint64> fixed = fixedNowMSecs();
    return fixed ? QDateTime::fromMSecsSinceEpoch(*fixed) : QDateTime::currentDateTime();
}

std::optional<qint64> fixedNowMSecs()
{
    // Loaded once, so the test and the result see the same value even if another thread sets it in
    // between.
    const qint64 fixed = fixedNow.load(std::memory_order_relaxed);
    return fixed == kSystemClock ? std::nullopt : std::optional<qint64>(fixed);
}

// Passing none goes back to the system clock. BsonId::generate() follows the same moment.
void setFixedNow(const std::optional<QDateTime> &at)
{
    fixedNow.store(at ? at->toMSecsSinceEpoch() : kSystemClock, std::memory_order_relaxed);
}

} // namespace DateTimes
