#pragma once

#include "models/rounding_line.h"
#include "models/stock_movement.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <QList>
#include <algorithm>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <type_traits>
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

// Two lines or more of the document are one product (item, unit and names).
template <typename Document> bool sharesItsProduct(const Document &d, qsizetype line)
{
    const auto &it = d.items[line];
    return std::count_if(d.items.begin(), d.items.end(), [&](const auto &l) {
               return l.item == it.item && l.unit == it.unit && l.name == it.name;
           }) > 1;
}

// The lines of a partial return of so many thousandths of the document's lines (by
// index): each named by its content, or by its id (as the return dialog names it) where
// another line of the document is the same product.
template <typename Document, typename Asked> auto linesAsked(const Document &d, const Asked &asked)
{
    std::remove_cvref_t<decltype(d.items)> back;
    for (const auto &[i, qty] : asked) {
        auto named = d.items[i];
        if (!sharesItsProduct(d, i))
            named.id.reset();
        named.qty = FineAmount::quantity(qty);
        back.append(named);
    }
    return back;
}

// What each line of the document holds, in thousandths.
template <typename Document> std::vector<qint64> thousandthsOf(const Document &d)
{
    std::vector<qint64> kept;
    for (const auto &line : d.items)
        kept.push_back(FineAmount::thousandths(line.qty));
    return kept;
}

// One partial return through the sweeper: part of what is left of each line `kept` (two
// thousandths or more) where `takes()`; `kept` lessened by what came back once stored.
template <typename Sweeper, typename Document, typename Pick, typename Takes>
void returnOnePart(Sweeper &sweep, const Document &d, std::vector<qint64> &kept, Pick pick, Takes takes)
{
    typename Sweeper::Asked back;
    for (qsizetype i = 0; i < d.items.size(); ++i)
        if (kept[size_t(i)] >= 2 && takes())
            back[i] = 1 + pick(int(kept[size_t(i)] - 1));
    if (back.empty() || !sweep.returnPart(d, back))
        return;
    for (const auto &[i, qty] : back)
        kept[size_t(i)] -= qty;
}

// A document for an example: its type, number and header, then its lines.
template <typename Document, typename LineText> std::string documentText(const Document &d, LineText lineText)
{
    std::string text = d.type.toStdString() + " " + d.invoiceNo.toStdString() + " header " + sweptPrecise(d.total)
                       + " / " + sweptPrecise(d.tax) + " / " + sweptPrecise(d.discount);
    for (const auto &l : d.items)
        text += "\n    " + lineText(l);
    return text;
}

// The rest as stored gives back what its plan (worked out outside the store) settled, in
// as many lines. `owner`: "sale 12" or "purchase 12", for the example.
template <typename Plan, typename Document, typename DocumentText>
void checkRestAsPlanned(Faults &faults, const std::string &owner, const Plan &plan, const Document &rest,
                        DocumentText documentText)
{
    faults.check(Money::cents(-rest.total) == plan.settlement.refund.value
                     && Money::cents(-rest.tax) == plan.settlement.refund.tax
                     && Money::cents(-rest.discount) == plan.settlement.refund.discount
                     && rest.items.size() == plan.lines.size(),
                 "a rest stored otherwise than it was planned", [&] {
                     return owner + ": planned " + Money::text(plan.settlement.refund.value).toStdString() + " / "
                            + Money::text(plan.settlement.refund.tax).toStdString() + " / "
                            + Money::text(plan.settlement.refund.discount).toStdString() + " in "
                            + std::to_string(plan.lines.size()) + " lines; stored " + documentText(rest);
                 });
}

// A return took the quantities asked of each content (thousandths by a line's content).
void checkQuantitiesAsked(Faults &faults, const std::string &document, const std::map<std::string, qint64> &expected,
                          const std::map<std::string, qint64> &taken, const std::function<std::string()> &historyText);
// A refused step is a fault of the stored documents where it was refused for a rounding
// beyond its bound or as beyond what is left (`beyondWhatIsLeft`, the refusal's words),
// unless it was refused for what it asks as well (a credit above a unit's price, a step
// worth nothing, more than a line holds): then the step itself was wrong.
bool refusedAsBeyond(const std::string &said, const char *beyondWhatIsLeft);
// The step was refused for what it asks (refusedAsBeyond's wrong steps).
bool refusedForItsStep(const std::string &said);
// Every stock movement of the store is a whole number of thousandths.
void checkMovements(Faults &faults, const std::vector<StockMovement> &movements);
// Once everything came back: no unit left, and each item's stock what it was before.
void checkEnded(Faults &faults, const std::string &history, bool anythingLeft,
                const std::vector<std::pair<QString, double>> &stocksBefore,
                const std::function<double(const QString &)> &stockOf);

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
        if (line.kind() != LineKind::Rounding)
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

// The bound of a history's documents, counted from outside as the sweeps store them:
// half a cent for each document and the named roundings of its own lines (each at its
// rate, RoundingLine::Bound::addLine); a sweep adds the other named roundings it makes
// (a note spread over units kept, a purchase's discount share) itself.
template <typename Lines, typename RateOf> void countDocument(RoundingLine::Bound &bound, const Lines &lines, RateOf rateOf)
{
    ++bound.documents;
    for (const auto &line : lines)
        bound.addLine(rateOf(line));
}
// The bound the next document is held to: the history's with the document itself.
template <typename Lines, typename RateOf>
RoundingLine::Bound withDocument(RoundingLine::Bound history, const Lines &lines, RateOf rateOf)
{
    countDocument(history, lines, rateOf);
    return history;
}

// Partial returns' refunds against what their units were paid (worked out from outside:
// their share of the documents' figures), for the summary: the largest distance, and a
// fault where one stands further than half a cent and the named roundings of the figures
// worked (`slack`). A return whose units were paid more, in amount or tax, than the
// earlier documents' roundings left of the sale or purchase (`left`, from the stored
// headers) gives back exactly what is left of that figure, never more: it is counted
// apart, with how far it falls short.
class PaidShares
{
public:
    struct Figures
    {
        Money::Cents value = 0;
        Money::Cents tax = 0;
    };
    void check(Faults &faults, const std::string &document, const Figures &refund, const Figures &left,
               FineAmount::Fine paidValue, FineAmount::Fine paidTax, FineAmount::Fine slack,
               const std::function<std::string()> &history);
    std::string text() const;

private:
    long m_count = 0;
    long m_beyond = 0;
    long m_capped = 0;
    FineAmount::Fine m_largest = 0;
    FineAmount::Fine m_shortest = 0; // the largest shortfall of a capped one
};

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
