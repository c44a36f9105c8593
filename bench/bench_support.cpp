#include "bench_support.h"

#include <algorithm>
#include <cstdio>

namespace Bench {
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void figure(const QString &name, double value, const QString &unit)
{
    std::printf("%s: %.3f %s\n", name.toUtf8().constData(), value, unit.toUtf8().constData());
    std::fflush(stdout);
}
} // namespace Bench
