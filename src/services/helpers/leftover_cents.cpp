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

// A sale's line: the rate (above 0) that brings the lines' tax within the cent of
// `target`, nearest `aim`, its value kept; none when no rate does.
std::optional<int> rateFor(const Line &line, double others, double aim, double target)
{
    const double value = line.value();
    if (!(value > 0))
        return std::nullopt;
    // The rate whose tax on this line's value is the tax the line must carry.
    const double perUnit = std::clamp((aim - others) / line.qty, 0.0, value * (1 - 1e-9));
    const double ideal = perUnit / (value - perUnit) * kStep;
    if (!std::isfinite(ideal) || ideal > std::numeric_limits<int>::max() / 2.0)
        return std::nullopt;
    std::optional<int> best;
    double bestMiss = 0;
    const int from = std::max(1, int(std::floor(ideal)) - 1);
    for (int steps = from; steps <= from + 3; ++steps) {
        const double rate = steps / kStep;
        const double tax = others + value / (1 + rate) * rate * line.qty;
        if (Money::cents(tax) != Money::cents(target))
            continue;
        const double miss = std::abs(tax - aim);
        if (!best || miss < bestMiss) {
            best = steps;
            bestMiss = miss;
        }
    }
    return best;
}

void settleTax(std::vector<Line> &lines, double target, bool exact)
{
    const double sum = *sums(lines).tax;
    const std::optional<double> aim = aimOf(sum, target, exact);
    if (!aim)
        return;
    const auto order = byQuantity(lines, [](const Line &l) { return l.taxed() && l.value() > 0; },
                                  [](const Line &) { return false; });
    if (order.empty())
        return;
    if (lines[order.front()].rateSteps) {
        // The taxed lines of the largest quantity, the first whose rate reaches the cent.
        for (size_t i : order) {
            Line &line = lines[i];
            if (line.qty != lines[order.front()].qty)
                break;
            const std::optional<int> steps = rateFor(line, sum - line.tax * line.qty, *aim, target);
            if (!steps)
                continue;
            const double value = line.value();
            line.rateSteps = *steps;
            setValue(line, value);
            return;
        }
        return;
    }
    double need = *aim - sum;
    for (size_t i : order) {
        if (need == 0)
            break;
        Line &line = lines[i];
        const double value = line.value();
        // The tax stays within the line's value: neither it nor the net below nothing.
        const double take = std::clamp(need, -line.tax * line.qty, line.net * line.qty);
        line.tax = std::clamp(line.tax + take / line.qty, 0.0, value);
        line.net = value - line.tax;
        line.moved = true;
        need -= take;
    }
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
