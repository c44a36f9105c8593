#include "utils/bson_id.h"

#include <QDateTime>
#include <random>

namespace {
// One generator per thread, seeded once from the system's entropy: ids made in a
// tight loop never repeat a seed (a generator per call seeded from the clock
// would), and threads making ids at once never share unsynchronised state.
std::mt19937_64 &generator()
{
    thread_local std::mt19937_64 gen([] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }());
    return gen;
}
} // namespace

QString BsonId::generate()
{
    return generateAt(QDateTime::currentMSecsSinceEpoch());
}

QString BsonId::generateAt(qint64 msecsSinceEpoch)
{
    static const char digits[] = "0123456789abcdef";
    QString id = QString::number(msecsSinceEpoch, 16);
    const quint64 r = generator()();
    for (int i = 0; i < 13; ++i)
        id.append(QLatin1Char(digits[(r >> (4 * i)) & 0xF]));
    return id;
}
