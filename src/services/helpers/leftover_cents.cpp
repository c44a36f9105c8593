#include "services/helpers/leftover_cents.h"

#include "utils/money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LeftoverCents {

namespace {

// A rate step: a hundredth of a percent.
constexpr double kStep = 10000.0;

// Where a figure of the lines must go: none when it already comes to the target (to
// the cent, or `exact`ly); else the target itself when `exact`, or the point of its
// cent nearest the figure.
std::optional<double> aimOf(double sum, double target, bool exact)
{
    // Exact: within what doubles lose on the way.
    constexpr double kSame = 1e-9;
    if (exact ? std::abs(sum - target) < kSame : Money::cents(sum) == Money::cents(target))
        return std::nullopt;
    return exact ? target : nearestWithin(sum, target);
}

// The lines of a quantity above 0 that `keep` keeps, the largest quantity first (ties
// in the document's order); those `first` picks come before the others.
template <typename Keep, typename First>
std::vector<size_t> byQuantity(const std::vector<Line> &lines, Keep keep, First first)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].qty > 0 && keep(lines[i]))
            out.push_back(i);
    std::stable_sort(out.begin(), out.end(), [&](size_t a, size_t b) {
        const bool fa = first(lines[a]), fb = first(lines[b]);
        return fa != fb ? fa : lines[a].qty > lines[b].qty;
    });
    return out;
}

// One unit's value, its rate kept: a sale's line at its rate, a purchase's line with
// the same share of tax; a line without value takes the new one as its net.
void setValue(Line &line, double value)
{
    value = std::max(0.0, value);
    if (line.rateSteps) {
        const double rate = *line.rateSteps / kStep;
        line.net = value / (1 + rate);
        line.tax = *line.rateSteps > 0 ? line.net * rate : 0.0;
    } else if (line.value() > 0) {
        const double share = line.tax / line.value();
        line.tax = value * share;
        line.net = value - line.tax;
    } else {
        line.net = value;
        line.tax = 0;
    }
    line.moved = true;
}

void settleValue(std::vector<Line> &lines, double target, bool exact)
{
    const double sum = sums(lines).value;
    const std::optional<double> aim = aimOf(sum, target, exact);
    if (!aim)
        return;
    double need = *aim - sum;
    const auto order = byQuantity(lines, [](const Line &) { return true; }, [](const Line &l) { return l.value() > 0; });
    for (size_t i : order) {
        if (need == 0)
            break;
        Line &line = lines[i];
        // A line gives at most what it is worth.
        const double take = need < 0 ? std::max(need, -line.value() * line.qty) : need;
        setValue(line, line.value() + take / line.qty);
        need -= take;
    }
}

// A sale's line: the rate (above 0) that brings the lines' tax into the cent of
// `target`, nearest `aim`, or failing that nearest `aim`; its value kept and its net
// unit price moving by at most `most`. None when no such rate moves it.
std::optional<int> rateNear(const Line &line, double others, double aim, double target, double most)
{
    const double value = line.value();
    // The rates whose net stays within `most` of the line's: value / (1 + rate).
    const double lowest = value / (line.net + most) - 1;
    const double highest = line.net > most ? value / (line.net - most) - 1 : std::numeric_limits<double>::infinity();
    const int first = std::max(1, int(std::ceil(lowest * kStep - 1e-9)));
    const int last = int(std::min(std::floor(highest * kStep + 1e-9), double(std::numeric_limits<int>::max() / 2)));
    if (first > last)
        return std::nullopt;
    // The rate whose tax on this line's value is the tax the line must carry.
    const double perUnit = std::clamp((aim - others) / line.qty, 0.0, value * (1 - 1e-9));
    const double ideal = std::clamp(perUnit / (value - perUnit) * kStep, double(first), double(last));
    std::optional<int> best;
    bool bestLands = false;
    double bestMiss = 0;
    for (int steps = std::max(first, int(std::floor(ideal)) - 1); steps <= std::min(last, int(std::floor(ideal)) + 2);
         ++steps) {
        const double rate = steps / kStep;
        const double tax = others + value / (1 + rate) * rate * line.qty;
        const bool lands = Money::cents(tax) == Money::cents(target);
        const double miss = std::abs(tax - aim);
        if (!best || (lands && !bestLands) || (lands == bestLands && miss < bestMiss)) {
            best = steps;
            bestLands = lands;
            bestMiss = miss;
        }
    }
    if (best == line.rateSteps)
        return std::nullopt;
    return best;
}

void settleTax(std::vector<Line> &lines, double target, bool exact)
{
    const double sum = *sums(lines).tax;
    const std::optional<double> aim = aimOf(sum, target, exact);
    if (!aim)
        return;
    const std::vector<Line> before = lines;
    const auto order = byQuantity(lines, [](const Line &l) { return l.taxed() && l.value() > 0; },
                                  [](const Line &) { return false; });
    if (order.empty())
        return;
    // The taxed line of largest quantity takes it as far as it can; the others only
    // what it could not, each moving its net unit price by no more than the leftover
    // and half a cent over that largest quantity.
    const double others = (std::abs(*aim - sum) + 0.005) / lines[order.front()].qty;
    for (size_t i : order) {
        Line &line = lines[i];
        const double now = *sums(lines).tax;
        const double most = i == order.front() ? std::numeric_limits<double>::infinity() : others;
        const double value = line.value();
        if (line.rateSteps) {
            const std::optional<int> steps = rateNear(line, now - line.tax * line.qty, *aim, target, most);
            if (!steps)
                continue;
            line.rateSteps = *steps;
            setValue(line, value);
        } else {
            // Neither the tax nor the net below nothing.
            const double perUnit =
                std::clamp((*aim - now) / line.qty, -std::min(line.tax, most), std::min(line.net, most));
            line.tax = std::clamp(line.tax + perUnit, 0.0, value);
            line.net = value - line.tax;
            line.moved = true;
        }
        if (!aimOf(*sums(lines).tax, target, exact))
            return;
    }
    // The taxed lines cannot carry it: the tax stays as they carry it.
    lines = before;
}

void settleDiscount(std::vector<Line> &lines, double target, bool exact)
{
    const double sum = *sums(lines).discount;
    const std::optional<double> aim = aimOf(sum, target, exact);
    if (!aim)
        return;
    double need = *aim - sum;
    const auto order = byQuantity(lines, [](const Line &l) { return l.discount > 0; }, [](const Line &) { return false; });
    for (size_t i : order) {
        if (need == 0)
            break;
        Line &line = lines[i];
        const double take = std::max(need, -line.discount * line.qty);
        line.discount = std::max(0.0, line.discount + take / line.qty);
        line.moved = true;
        need -= take;
    }
}

} // namespace

double nearestWithin(double current, double target)
{
    // A tenth of a cent inside the edges of the cent: what doubles lose on the way
    // never rounds it away.
    constexpr double kInside = 0.004;
    const double cent = double(Money::cents(target)) / 100.0;
    return std::clamp(current, cent - kInside, cent + kInside);
}

bool Line::taxed() const
{
    return rateSteps ? *rateSteps > 0 : tax > 0;
}

Figures sums(const std::vector<Line> &lines)
{
    Figures out;
    double tax = 0, discount = 0;
    for (const Line &line : lines) {
        out.value += line.value() * line.qty;
        tax += line.tax * line.qty;
        discount += line.discount * line.qty;
    }
    out.tax = tax;
    out.discount = discount;
    return out;
}

void settle(std::vector<Line> &lines, const Figures &target, bool exact)
{
    settleValue(lines, target.value, exact);
    if (target.tax)
        settleTax(lines, *target.tax, exact);
    if (target.discount)
        settleDiscount(lines, *target.discount, exact);
}

} // namespace LeftoverCents
