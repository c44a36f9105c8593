#include "utils/bson_id.h"

#include "utils/date_time.h"

#include <QDateTime>
#include <random>

namespace {
std::mt19937_64 fromEntropy()
{
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
}

// One generator per thread, seeded once from the system's entropy: ids made in a
// tight loop never repeat a seed (a generator per call seeded from the clock
// would), and threads making ids at once never share unsynchronised state.
std::mt19937_64 &generator()
{
    thread_local std::mt19937_64 gen(fromEntropy());
    return gen;
}

// The calling thread's last id: its milliseconds and random digits.
struct Last
{
    qint64 msecs = -1;
    quint64 random = 0;
};
thread_local Last last;
} // namespace

QString BsonId::generate()
{
    const std::optional<qint64> fixed = DateTimes::fixedNowMSecs();
    return generateAt(fixed ? *fixed : QDateTime::currentMSecsSinceEpoch());
}

void BsonId::setSeed(std::optional<quint64> seed)
{
    generator() = seed ? std::mt19937_64(*seed) : fromEntropy();
    last = Last();
}

QString BsonId::generateAt(qint64 msecsSinceEpoch)
{
    // Ids made by one thread within one millisecond follow each other: the random part
    // of the first is counted up, so that "newest first" (the ids in descending order)
    // keeps the order in which they were made.
    constexpr quint64 mask = (quint64(1) << 52) - 1; // 13 hexadecimal digits
    const quint64 r = msecsSinceEpoch == last.msecs ? ((last.random + 1) & mask) : (generator()() & mask);
    last = {msecsSinceEpoch, r};

    static const char digits[] = "0123456789abcdef";
    QString id = QString::number(msecsSinceEpoch, 16);
    for (int i = 12; i >= 0; --i)
        id.append(QLatin1Char(digits[(r >> (4 * i)) & 0xF]));
    return id;
}
