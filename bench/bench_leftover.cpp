// Times where the leftover cents of a return of the rest go, on documents of many lines:
// the lines of a sale (taxed at a rate) or a purchase (a tax of its own) that miss their
// header by two cents of amount and a cent of tax, as a return after rounded notes may.
//   bench_leftover
#include "bench_support.h"
#include "services/helpers/leftover_cents.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <random>

namespace {

double medianSettle(int lineCount, bool sale)
{
    std::mt19937 random(7);
    std::vector<double> times;
    for (int run = 0; run < 15; ++run) {
        std::vector<LeftoverCents::Line> lines;
        for (int i = 0; i < lineCount; ++i) {
            LeftoverCents::Line l;
            l.thousandths = std::uniform_int_distribution<int>(1, 5000)(random);
            const double unit = std::uniform_real_distribution<double>(0.01, 80)(random);
            l.price = FineAmount::of(unit);
            if (sale)
                l.rateSteps = 1500;
            else
                l.tax = l.price * 15 / 100 + 3;
            lines.push_back(l);
        }
        const LeftoverCents::Sums sums = LeftoverCents::sums(lines, 0);
        LeftoverCents::Target target;
        target.value = FineAmount::cents(sums.value) + 2;
        target.tax = FineAmount::cents(sums.tax) - 1;
        QElapsedTimer clock;
        clock.start();
        LeftoverCents::settle(lines, target);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return Bench::median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const int count : {10, 200, 500}) {
        Bench::figure(QStringLiteral("sale_rest_of_%1_lines_median").arg(count), medianSettle(count, true),
                      QStringLiteral("ms"));
        Bench::figure(QStringLiteral("purchase_rest_of_%1_lines_median").arg(count), medianSettle(count, false),
                      QStringLiteral("ms"));
    }
    return 0;
}
