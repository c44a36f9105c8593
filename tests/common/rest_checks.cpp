/*
 * Checks shared by tests that sweep over many random histories of documents and returns. The check
 * functions report to a Faults object, which groups failures by kind and raises one test failure
 * per kind at the end, in expectNone(). PaidShares, PlanTimes and Refusals gather figures over a
 * sweep and put them into a line of text. The sweep's size and seed can be set through environment
 * variables.
 */
#include "rest_checks.h"

#include <gtest/gtest.h>

#include "models/quantity.h"
#include "models/sell_item.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <sstream>
#include <tuple>

namespace RestChecks {

// The kind is the key failures are grouped by, so figures that vary from case to case belong in
// the example. The example is built only for the first failure of a kind, so passing checks cost
// no text.
void Faults::check(bool holds, const std::string &kind, const std::function<std::string()> &example)
{
    if (holds)
        return;
    Kind &k = m_kinds[kind];
    if (k.count++ == 0)
        k.first = example();
}

void Faults::expectNone(long documents) const
{
    for (const auto &[kind, k] : m_kinds)
        ADD_FAILURE() << kind << ": " << k.count << " times in " << documents << " documents; the first: " << k.first;
}

int sweepSize(int fallback)
{
    const char *asked = std::getenv("SARVO_SWEEP_HISTORIES");
    // atoi() gives 0 for text that is not a number, so such a value, zero and negatives all lead
    // to the fallback.
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : fallback;
}

unsigned sweepSeed(unsigned fallback)
{
    const char *asked = std::getenv("SARVO_SWEEP_SEED");
    return asked && std::atoi(asked) > 0 ? unsigned(std::atoi(asked)) : fallback;
}

int longSweepSize(int fallback)
{
    const char *asked = std::getenv("SARVO_SWEEP_LONG_HISTORIES");
    // Without its own setting a long sweep follows the general one, and only then the fallback.
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : sweepSize(fallback);
}

std::string sweptPrecise(double x)
{
    // Twelve significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", x);
    return text;
}

double randomUnitFigure(std::mt19937 &random)
{
    // The magnitude is drawn first, so small figures come up as often as large ones. Decade 0
    // gives 0.01 to 0.09, decade 10 gives 100000000.00 to 999999999.99, always in whole cents.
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

// Totals run in the order of the documents, so a refund must come after the charge it draws on.
// With 10.00 charged, refunds of 6.00 and 5.00 fail at the second, at 11.00 of 10.00. Signs are
// ignored: the refund flag alone decides which total a figure joins.
void checkRefunds(Faults &faults, const std::string &history, const std::vector<Moved> &documents, bool ended)
{
    struct Figure
    {
        const char *name;
        // A pointer to member lets one loop treat amount, tax and discount alike.
        Money::Cents Moved::*cents;
        Money::Cents charged = 0, refunded = 0;
    };
    Figure figures[] = {{"amount", &Moved::amount}, {"tax", &Moved::tax}, {"discount", &Moved::discount}};
    for (const Moved &d : documents)
        for (Figure &f : figures) {
            (d.refund ? f.refunded : f.charged) += std::llabs(d.*f.cents);
            faults.check(f.refunded <= f.charged, std::string("a refund of more ") + f.name + " than was charged and left",
                         [&] {
                             return history + ": " + d.name + " brings the " + f.name + " given back to "
                                    + Money::text(f.refunded).toStdString() + " of " + Money::text(f.charged).toStdString();
                         });
        }
    // Until everything has been returned, refunds may rightly stay below the charge; equality is
    // asked only of an ended history.
    if (!ended)
        return;
    for (const Figure &f : figures)
        faults.check(f.refunded == f.charged, std::string("refunds that do not end at the ") + f.name + " charged", [&] {
            std::string text = history + ": " + f.name + " charged " + Money::text(f.charged).toStdString()
                               + ", given back " + Money::text(f.refunded).toStdString() + ";";
            for (const Moved &d : documents)
                text += " " + d.name + " " + Money::text(d.*f.cents).toStdString();
            return text;
        });
}

void checkThousandths(Faults &faults, const std::string &what, double figure)
{
    // Seventeen significant digits identify a double exactly, so a figure off by its last bit is
    // visible in the message.
    faults.check(Quantity::thousandths(figure).has_value(), "a quantity that is not a whole number of thousandths",
                 [&] { return what + ": " + QString::number(figure, 'g', 17).toStdString(); });
}

void checkStocksCameBack(Faults &faults, const std::string &history, const std::vector<std::pair<QString, double>> &before,
                         const std::function<double(const QString &)> &stockOf)
{
    for (const auto &[item, was] : before) {
        const double now = stockOf(item);
        checkThousandths(faults, history + " stock of " + item.toStdString(), now);
        // Compared exactly, without tolerance: 0.30000000000000004 after 0.3 is a fault.
        faults.check(now == was, "a stock that did not come back after the return of everything", [&] {
            return history + ": " + item.toStdString() + " " + QString::number(was, 'g', 17).toStdString() + " became "
                   + QString::number(now, 'g', 17).toStdString();
        });
    }
}

// Names the figures but not their amounts, so documents failing in the same way share one kind. If
// the tax differs and the discount is zero on the header, the text reads "(tax; 0.00 on its
// header: discount)".
std::string linesMissKind(const std::vector<HeaderFigure> &figures)
{
    std::string missed, zero;
    for (const HeaderFigure &f : figures) {
        if (f.lines != f.header)
            missed += std::string(missed.empty() ? "" : ", ") + f.name;
        if (f.header == 0)
            zero += std::string(zero.empty() ? "" : ", ") + f.name;
    }
    return "a document whose lines do not add up to it (" + missed + "; 0.00 on its header: " + (zero.empty() ? "none" : zero)
           + ")";
}


void checkQuantitiesAsked(Faults &faults, const std::string &document, const std::map<std::string, qint64> &expected,
                          const std::map<std::string, qint64> &taken, const std::function<std::string()> &historyText)
{
    // The maps must match key for key: a content present on one side only fails, even with
    // quantity 0.
    faults.check(taken == expected, "a return of other quantities than asked", [&] {
        std::string text = document + ": asked";
        for (const auto &[content, qty] : expected)
            text += " " + std::to_string(qty) + " × " + content;
        text += "; stored";
        for (const auto &[content, qty] : taken)
            text += " " + std::to_string(qty) + " × " + content;
        return text + historyText();
    });
}

// Recognises the refusal by fragments of its message, so a change to those wordings has to be
// repeated here.
bool refusedForItsStep(const std::string &said)
{
    return said.find("more than its price after its discount") != std::string::npos
           || said.find("more than its tax after its discount") != std::string::npos
           || said.find(" comes to ") != std::string::npos || said.find("exceeds original quantity") != std::string::npos
           || said.find("exceeds the quantity") != std::string::npos;
}

bool refusedAsBeyond(const std::string &said, const char *beyondWhatIsLeft)
{
    const bool beyond = said.find("roundings of its documents") != std::string::npos
                        || said.find(beyondWhatIsLeft) != std::string::npos;
    // A message that also names a step counts as refused for its step, not as beyond what is left.
    return beyond && !refusedForItsStep(said);
}

void checkMovements(Faults &faults, const std::vector<StockMovement> &movements)
{
    for (const StockMovement &m : movements)
        checkThousandths(faults, "stock movement " + m.reference.value_or(QString()).toStdString(), m.quantity);
}

void checkEnded(Faults &faults, const std::string &history, bool anythingLeft,
                const std::vector<std::pair<QString, double>> &stocksBefore,
                const std::function<double(const QString &)> &stockOf)
{
    faults.check(!anythingLeft, "a unit left after the return of the rest", [&] { return history; });
    checkStocksCameBack(faults, history, stocksBefore, stockOf);
}


// Compares a partial refund's value and tax with what its units were paid. Each figure may lie
// half a cent plus the slack away, or further below if it gives back exactly what is left. The
// counts and extremes kept here feed text().
void PaidShares::check(Faults &faults, const std::string &document, const Figures &refund, const Figures &left,
                       FineAmount::Fine paidValue, FineAmount::Fine paidTax, FineAmount::Fine slack,
                       const std::function<std::string()> &history)
{
    ++m_count;
    const FineAmount::Fine most = FineAmount::kPerCent / 2 + slack;
    const auto example = [&] {
        return document + ": gives back " + Money::text(refund.value).toStdString() + " (tax "
               + Money::text(refund.tax).toStdString() + ") of " + Money::text(left.value).toStdString() + " (tax "
               + Money::text(left.tax).toStdString() + ") left, its units were paid " + FineAmount::text(paidValue)
               + " (tax " + FineAmount::text(paidTax) + ")" + history();
    };
    // Each figure within half a cent of what was paid, or, where the earlier documents'
    // roundings left less than that, exactly what is left.
    bool capped = false, within = true;
    FineAmount::Fine off = 0, short_ = 0;
    for (const auto &[given, remaining, paid] :
         {std::tuple(refund.value, left.value, paidValue), std::tuple(refund.tax, left.tax, paidTax)}) {
        const FineAmount::Fine apart = FineAmount::ofCents(given) - paid;
        off = std::max(off, apart < 0 ? -apart : apart);
        if (apart >= -most && apart <= most)
            continue;
        // With no slack, units paid 3.337 and 3.33 left: giving back 3.33 is 0.007 short but all
        // there is, so it counts as capped. With 3.34 left, the same refund would be a fault.
        if (apart < 0 && given == remaining && paid > FineAmount::ofCents(remaining)) {
            capped = true;
            short_ = std::max(short_, -apart);
            continue;
        }
        within = false;
    }
    faults.check(within, "a partial return that does not give back what its units were paid, within half a cent",
                 example);
    // Needed beside the check above: units paid 3.335 may be refunded 3.34 within half a cent,
    // although only 3.33 is left.
    faults.check(refund.value <= left.value && refund.tax <= left.tax, "a partial return of more than is left", example);
    if (!within)
        ++m_beyond;
    // Capped returns are kept out of the largest distance, which would otherwise show a shortfall
    // caused by earlier documents.
    if (capped) {
        ++m_capped;
        m_shortest = std::max(m_shortest, short_);
    } else {
        m_largest = std::max(m_largest, off);
    }
}

std::string PaidShares::text() const
{
    return std::to_string(m_count) + " partial returns against what their units were paid: largest distance "
           + FineAmount::text(m_largest) + ", beyond half a cent " + std::to_string(m_beyond)
           + "; giving back what is left where the earlier roundings left less than their units were paid "
           + std::to_string(m_capped) + " (short by " + FineAmount::text(m_shortest) + " at most)";
}

std::string PlanTimes::text() const
{
    // Returns early because back() and the median need at least one time.
    if (m_times.empty())
        return "no rest timed";
    std::vector<double> sorted = m_times;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // An even number of times takes the mean of the middle two: 1, 2, 4 and 10 give 3.
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    char text[120];
    std::snprintf(text, sizeof text, "longest %.3f ms, median %.3f ms over %zu rests", sorted.back(), median, n);
    return text;
}

// Turns a message into a kind by replacing each figure with one '#', so refusals differing only in
// numbers are counted together: "table[7]: L12 exceeds 3.50" becomes "L# exceeds #".
void Refusals::add(const std::string &said)
{
    // The message after "Validation Error - table[id]: ", its figures and the lines'
    // names ("L12") left out.
    std::string message = said;
    if (const size_t at = message.find("]: "); at != std::string::npos)
        message = message.substr(at + 3);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    std::string kind;
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        const bool digit = std::isdigit(static_cast<unsigned char>(c));
        // A point, comma or hyphen belongs to a figure only between digits: 1,250.00 becomes one
        // '#', while the full stop ending a sentence stays, as does a minus before a number.
        const bool inFigure = digit || ((c == '.' || c == ',' || c == '-') && i + 1 < message.size()
                                        && std::isdigit(static_cast<unsigned char>(message[i + 1])) && !kind.empty()
                                        && kind.back() == '#');
        if (inFigure) {
            if (kind.empty() || kind.back() != '#')
                kind += '#';
            continue;
        }
        kind += c;
    }
    // Messages that differ only after their first 160 characters fall under one kind.
    if (kind.size() > 160)
        kind = kind.substr(0, 160) + "...";
    ++m_kinds[kind.empty() ? std::string("(nothing said)") : kind];
}

long Refusals::count() const
{
    // Sums over the kinds, which gives the number of add() calls, since each call raises exactly
    // one kind.
    long n = 0;
    for (const auto &[kind, count] : m_kinds)
        n += count;
    return n;
}

std::string Refusals::text() const
{
    if (m_kinds.empty())
        return "none";
    std::ostringstream out;
    bool first = true;
    for (const auto &[kind, count] : m_kinds) {
        out << (first ? "" : "; ") << count << " × \"" << kind << "\"";
        first = false;
    }
    return out.str();
}

} // namespace RestChecks
