#pragma once

#include <QString>
#include <chrono>
#include <vector>

namespace Bench {
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start);
double median(std::vector<double> values);
// Prints one "figure: value unit" line.
void figure(const QString &name, double value, const QString &unit);
} // namespace Bench
