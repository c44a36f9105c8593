#pragma once

#include <QString>
#include <chrono>
#include <vector>

class Database;

namespace Bench {
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start);
double median(std::vector<double> values);
// Prints one "figure: value unit" line.
void figure(const QString &name, double value, const QString &unit);
// Inserts `items` items ("item<i>", category "c<i % 20>") with `variations` unit
// variations each ("item<i>u<v>", barcode 6000000000000 + 10 i + v), inside the
// caller's transaction.
void insertCatalogItems(Database &db, int items, int variations);
} // namespace Bench
