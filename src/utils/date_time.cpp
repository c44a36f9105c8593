#include "utils/date_time.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

namespace DateTimes {

QString toIso(const QDateTime &t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parse(const QString &text)
{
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
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}

QDateTime now()
{
    return QDateTime::currentDateTime();
}

} // namespace DateTimes
