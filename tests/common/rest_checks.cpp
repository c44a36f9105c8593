#include "rest_checks.h"

#include <gtest/gtest.h>

#include "models/quantity.h"
#include "models/sell_item.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <sstream>

namespace RestChecks {

namespace {

std::string figures(const UnitFigures &l)
{
    std::ostringstream out;
    out.precision(10);
    out << l.name.toStdString() << " qty " << l.qty << " price " << l.price << " tax " << l.tax << " net " << l.net
        << " with tax " << l.withTax;
    return out.str();
}

} // namespace

void Faults::check(bool holds, const std::string &kind, const std::function<std::string()> &example)
{
    if (holds)
        return;
    Kind &k = m_kinds[kind];
    if (k.count++ == 0)
        k.first = example();
}

void Faults::expectNone(int documents) const
{
    for (const auto &[kind, k] : m_kinds)
        ADD_FAILURE() << kind << ": " << k.count << " times in " << documents << " documents; the first: " << k.first;
}

void checkRest(Faults &faults, const std::string &document, const std::vector<UnitFigures> &given,
               const std::vector<UnitFigures> &returned)
{
    for (const UnitFigures &back : returned) {
        const auto from = std::find_if(given.begin(), given.end(), [&](const UnitFigures &g) { return g.name == back.name; });
        faults.check(from != given.end(), "a returned line that the document does not have",
                     [&] { return document + " " + figures(back); });
        if (from == given.end())
            continue;
        const auto example = [&] { return document + "\n  given    " + figures(*from) + "\n  returned " + figures(back); };
        faults.check(from->tax != 0 || back.tax == 0, "an untaxed line returned with tax", example);
        faults.check(back.price >= 0 && back.tax >= 0 && back.net >= 0, "a price or tax below zero", example);
    }
}

bool discountMayStayApart(const std::vector<UnitFigures> &returned)
{
    double carried = 0;
    for (const UnitFigures &l : returned)
        if (l.price > l.net)
            carried += l.qty * std::min(0.005, 0.01 * l.price);
    return carried < 0.01;
}

int sweepSize(int fallback)
{
    const char *asked = std::getenv("SARVO_SWEEP_HISTORIES");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : fallback;
}

unsigned sweepSeed(unsigned fallback)
{
    const char *asked = std::getenv("SARVO_SWEEP_SEED");
    return asked && std::atoi(asked) > 0 ? unsigned(std::atoi(asked)) : fallback;
}

double sweptNeed(double lines, double header)
{
    const double cent = Money::rounded(std::abs(header));
    return std::clamp(std::abs(lines), cent - 0.005, cent + 0.005) - std::abs(lines);
}

std::string sweptPrecise(double x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", x);
    return text;
}

double randomQuantity(std::mt19937 &random)
{
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0)
        return std::uniform_int_distribution<int>(1, 5)(random);
    return std::uniform_int_distribution<int>(1, 333)(random) / 1000.0;
}

double randomUnitFigure(std::mt19937 &random)
{
    const int decade = std::uniform_int_distribution<int>(0, 10)(random);
    qint64 low = 1;
    for (int i = 0; i < decade; ++i)
        low *= 10;
    return double(std::uniform_int_distribution<qint64>(low, low * 10 - 1)(random)) / 100.0;
}

double typedTax(double price, int rateSteps)
{
    return FineAmount::toDouble(SellItem::taxAt(FineAmount::of(price), rateSteps));
}

void checkRefunds(Faults &faults, const std::string &history, const std::vector<Moved> &documents)
{
    Money::Cents charged = 0, refunded = 0, taxCharged = 0, taxRefunded = 0;
    for (const Moved &d : documents) {
        (d.amount < 0 ? refunded : charged) += std::abs(d.amount);
        (d.amount < 0 ? taxRefunded : taxCharged) += std::abs(d.tax);
        faults.check(refunded <= charged, "a refund beyond what was charged and left", [&] {
            return history + ": " + d.name + " brings the refunds to " + Money::text(refunded).toStdString()
                   + " of " + Money::text(charged).toStdString();
        });
        faults.check(taxRefunded <= taxCharged, "a refund of more tax than was charged and left", [&] {
            return history + ": " + d.name + " brings the tax given back to "
                   + Money::text(taxRefunded).toStdString() + " of " + Money::text(taxCharged).toStdString();
        });
    }
}

void checkThousandths(Faults &faults, const std::string &what, double figure)
{
    faults.check(Quantity::thousandths(figure).has_value(), "a quantity that is not a whole number of thousandths",
                 [&] { return what + ": " + QString::number(figure, 'g', 17).toStdString(); });
}

void checkStocksCameBack(Faults &faults, const std::string &history, const std::vector<std::pair<QString, double>> &before,
                         const std::function<double(const QString &)> &stockOf)
{
    for (const auto &[item, was] : before) {
        const double now = stockOf(item);
        checkThousandths(faults, history + " stock of " + item.toStdString(), now);
        faults.check(now == was, "a stock that did not come back after the return of everything", [&] {
            return history + ": " + item.toStdString() + " " + QString::number(was, 'g', 17).toStdString() + " became "
                   + QString::number(now, 'g', 17).toStdString();
        });
    }
}

double randomPart(std::mt19937 &random, double qty)
{
    const int thousandths = int(std::lround(qty * 1000));
    if (thousandths <= 1)
        return qty;
    // Now and then a thousandth or two stay, as on the scale's last gram.
    if (thousandths > 2 && std::uniform_int_distribution<int>(0, 2)(random) == 0)
        return (thousandths - std::uniform_int_distribution<int>(1, 2)(random)) / 1000.0;
    return std::uniform_int_distribution<int>(1, thousandths - 1)(random) / 1000.0;
}

double randomPrice(std::mt19937 &random)
{
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
        return std::uniform_int_distribution<int>(5, 100)(random) / 100.0;
    return std::uniform_int_distribution<int>(50, 12000)(random) / 100.0;
}

} // namespace RestChecks
