#pragma once

#include "models/rounding_line.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <QList>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

// What the sweeps of random sale and purchase histories check on every document they
// store: its lines against its header, its rounding line against what the history's
// roundings can leave, its refund against what was charged and is left; and what they
// tally for their summary line.
namespace RestChecks {

// Faults counted over many documents, each kind with its first example.
class Faults
{
public:
    void check(bool holds, const std::string &kind, const std::function<std::string()> &example);
    // One failure per kind of fault found, naming how many documents showed it.
    void expectNone(long documents) const;

private:
    struct Kind
    {
        long count = 0;
        std::string first;
    };
    std::map<std::string, Kind> m_kinds;
};

// What the long sweeps of random histories take from the environment: how many
// histories (SARVO_SWEEP_HISTORIES) and their seed (SARVO_SWEEP_SEED), else the fallback.
int sweepSize(int fallback);
unsigned sweepSeed(unsigned fallback);
// How many histories of long documents: SARVO_SWEEP_LONG_HISTORIES, else
// SARVO_SWEEP_HISTORIES, else the fallback (so that one run can ask for many short
// histories and a few long ones).
int longSweepSize(int fallback);
// A figure to twelve significant digits, for the sweeps' examples.
std::string sweptPrecise(double x);

// A unit figure in cents from 0.01 to 10^9, each decade as likely (0.01-0.09, 0.10-0.99,
// ..., 10^8-10^9).
double randomUnitFigure(std::mt19937 &random);
// The tax of a net unit price typed as price × rate (in hundredths of a percent), exact,
// as the purchase screen makes it when a price is typed over a line: 0.15 at 15 % is
// 0.0225, 3.55 is 0.5325, on half cents.
double typedTax(double price, int rateSteps);

// What one document of a history charged (a sale, a purchase, a debit note: above 0) or
// gave back (a return, a credit note: below 0), in cents, in the order they were stored:
// its amount, its tax and the part of the document's discount it carries (a sale's or a
// purchase's, and what a return gives back of it; a note's own discount lessens its
// price move and is not one).
struct Moved
{
    std::string name; // for the message
    bool refund = false;
    Money::Cents amount = 0;
    Money::Cents tax = 0;
    Money::Cents discount = 0;
};
// No document gives back more than the documents before it charged and left, in amount,
// tax or discount: every cent, none excused. `ended`: everything came back, and the
// refunds come to exactly what was charged, in each of the three.
void checkRefunds(Faults &faults, const std::string &history, const std::vector<Moved> &documents, bool ended);
// A stored quantity, stock or movement is a whole number of thousandths, stored as the
// double nearest it (Quantity::thousandths): no part of one, no binary noise.
void checkThousandths(Faults &faults, const std::string &what, double figure);
// After the return of everything a document took or brought, each item's stock (read by
// `stockOf`) is a whole number of thousandths and what it was before the document.
void checkStocksCameBack(Faults &faults, const std::string &history, const std::vector<std::pair<QString, double>> &before,
                         const std::function<double(const QString &)> &stockOf);

// One figure of a document's header against what its lines come to (each in cents).
struct HeaderFigure
{
    const char *name;
    Money::Cents lines = 0;
    Money::Cents header = 0;
};
// The kind of fault of a document whose lines do not add up to its header, naming the
// figures they miss and those that are 0.00 on the header (so that each way of missing
// keeps an example of its own): "a document whose lines do not add up to it (tax; 0.00
// on its header: total)".
std::string linesMissKind(const std::vector<HeaderFigure> &figures);

// The rounding lines of one stored document: at most one; its quantity `qty` (1, or −1 on
// a sale return, whose lines are stored below zero); what it carries (`differences` of
// the line: amount with tax, tax, discount, exact) half a cent at least where it carries
// anything, and within `bound`. Gives the largest of its differences, rounded to the cent
// (0 without one), for the summary.
template <typename Line, typename DifferencesOf>
Money::Cents checkRoundingLines(Faults &faults, const std::string &document, const QList<Line> &lines, double qty,
                                const RoundingLine::Bound &bound, DifferencesOf differencesOf)
{
    int count = 0;
    FineAmount::Fine largest = 0;
    for (const Line &line : lines) {
        if (!line.isRounding())
            continue;
        ++count;
        const auto example = [&] {
            return document + ": rounding line qty " + sweptPrecise(line.qty) + " price " + sweptPrecise(line.price)
                   + " tax " + sweptPrecise(line.tax) + "; bound " + FineAmount::text(bound.value()) + " / "
                   + FineAmount::text(bound.tax()) + " / " + FineAmount::text(bound.discount()) + " ("
                   + std::to_string(bound.documents) + " documents)";
        };
        faults.check(line.qty == qty, "a rounding line whose quantity is not 1 (−1 on a sale return)", example);
        const RoundingLine::Differences d = differencesOf(line);
        faults.check(!d.isZero(), "a rounding line that carries nothing", example);
        bool halfCent = false;
        for (const FineAmount::Fine f : {d.value, d.tax, d.discount}) {
            const FineAmount::Fine magnitude = f < 0 ? -f : f;
            halfCent = halfCent || magnitude >= FineAmount::kPerCent / 2;
            largest = std::max(largest, magnitude);
        }
        faults.check(halfCent, "a rounding line of less than half a cent", example);
        faults.check(RoundingLine::withinBound(d, bound), "a rounding line beyond its bound", example);
    }
    faults.check(count <= 1, "a document with more than one rounding line",
                 [&] { return document + ": " + std::to_string(count) + " rounding lines"; });
    return FineAmount::cents(largest);
}

// The bound a document stored next in a history is held to, worked out from outside:
// what the history so far can leave (half a cent a document, DocumentRemains::history),
// with one more document, and the slack of what everything held comes to at its lines'
// figures (`kept`) against what the documents' lines left held (`held`).
template <typename Exact> RoundingLine::Bound withOneMore(RoundingLine::Bound history, const Exact &held, const Exact &kept)
{
    ++history.documents;
    const auto apart = [](FineAmount::Fine a, FineAmount::Fine b) { return a < b ? b - a : a - b; };
    history.slackValue = apart(held.value, kept.value);
    history.slackTax = apart(held.tax, kept.tax);
    history.slackDiscount = apart(held.discount, kept.discount);
    return history;
}

// How long each return of the rest took to work out (before its write transaction),
// reported as the longest and the median: never asserted on (benchmarks hold the
// figures, bench_leftover).
class PlanTimes
{
public:
    void add(double milliseconds) { m_times.push_back(milliseconds); }
    std::string text() const;

private:
    std::vector<double> m_times;
};

// Refusals of a history's steps counted by kind, read from what the helper reported: the
// kind is the refusal's English text with its figures and names left out.
class Refusals
{
public:
    void add(const std::string &said);
    long count() const;
    std::string text() const;

private:
    std::map<std::string, long> m_kinds;
};

} // namespace RestChecks
