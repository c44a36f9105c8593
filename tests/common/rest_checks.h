#pragma once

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

// What the random returns of sales and purchases check: a document of a few lines, a
// return of part of it, then the return of the rest, which refunds exactly what is
// left and whose lines take the cents that the roundings of the document and of the
// first return left over.
namespace RestChecks {

// One line, per unit, as the document carries it and as a return gives it back.
struct UnitFigures
{
    QString name;  // tells the document's lines apart
    double qty = 0; // positive
    double price = 0; // as stored: before a line's discount, without tax
    double tax = 0;   // as stored
    double net = 0;   // after the line's discount, without tax
    double withTax = 0; // after the line's discount, with its tax: what the 80 mm paper prints
};

// Faults counted over many documents, each kind with its first example.
class Faults
{
public:
    void check(bool holds, const std::string &kind, const std::function<std::string()> &example);
    // One failure per kind of fault found, naming how many documents showed it.
    void expectNone(int documents) const;

private:
    struct Kind
    {
        int count = 0;
        std::string first;
    };
    std::map<std::string, Kind> m_kinds;
};

// The lines of the return of the rest against the document's lines they give back (by
// name): a line bought or sold untaxed carries no tax; no price or tax is below zero.
// (How far a unit price or a rate may move is the sweeps' to check: PaperMoves.)
void checkRest(Faults &faults, const std::string &document, const std::vector<UnitFigures> &given,
               const std::vector<UnitFigures> &returned);

// The discount (which moves no money) may stay a cent from what was left where the
// discounted lines cannot carry a cent within a rounding of their prices (half a cent
// and 1 % of each unit price).
bool discountMayStayApart(const std::vector<UnitFigures> &returned);

// The part returned first and the rest together give back the document's total and tax
// to the cent, every cent of them, and its discount to the cent (within one where
// discountMayStayApart allows it: a discount moves no money), and the rest's lines pass
// checkRest. `figuresOf` gives a line's UnitFigures; `what` names the document in the
// message ("sale", "purchase").
template <typename Document, typename FiguresOf>
void checkTheRest(Faults &faults, const std::string &name, const char *what, const Document &document,
                  const Document &first, const Document &last, FiguresOf figuresOf)
{
    std::vector<UnitFigures> given, returned;
    for (const auto &line : document.items)
        given.push_back(figuresOf(line));
    for (const auto &line : last.items)
        returned.push_back(figuresOf(line));
    const bool discountMayStayApart = RestChecks::discountMayStayApart(returned);
    for (const auto figure : {&Document::total, &Document::tax, &Document::discount}) {
        const Money::Cents apart = Money::cents(-(first.*figure)) + Money::cents(-(last.*figure))
                                   - Money::cents(document.*figure);
        const bool mayStayApart = figure == &Document::discount && discountMayStayApart;
        faults.check(apart == 0 || (mayStayApart && std::abs(apart) <= 1),
                     std::string("returns that do not add up to the ") + what, [&] {
                         const char *which = figure == &Document::total ? "total" : figure == &Document::tax ? "tax" : "discount";
                         return name + ": " + which + " " + std::to_string(document.*figure) + " given back as "
                                + std::to_string(first.*figure) + " and " + std::to_string(last.*figure);
                     });
    }
    checkRest(faults, name, given, returned);
}

// A quantity in thousandths as the fields take it: mostly 0.001 to 0.333, now and
// then 1 to 5 whole units.
// What the long sweeps of random histories take from the environment: how many
// histories (SARVO_SWEEP_HISTORIES) and their seed (SARVO_SWEEP_SEED), else the fallback.
int sweepSize(int fallback);
unsigned sweepSeed(unsigned fallback);
// How far a figure of the lines must move to land in the cent the document carries.
double sweptNeed(double lines, double header);
// A figure to twelve significant digits, for the sweeps' examples.
std::string sweptPrecise(double x);

double randomQuantity(std::mt19937 &random);
// A unit figure in cents from 0.01 to 10^9, each decade as likely (0.01-0.09, 0.10-0.99,
// ..., 10^8-10^9).
double randomUnitFigure(std::mt19937 &random);
// The tax of a net unit price typed as price × rate (in hundredths of a percent), exact,
// as the purchase screen makes it when a price is typed over a line: 0.15 at 15 % is
// 0.0225, 3.55 is 0.5325, on half cents.
double typedTax(double price, int rateSteps);

// What one document of a history charged (a sale, a purchase, a debit note: above 0) or
// gave back (a return, a credit note: below 0), in cents, in the order they were stored.
struct Moved
{
    std::string name; // for the message
    Money::Cents amount = 0;
    Money::Cents tax = 0;
};
// No document gives back more than the documents before it charged and left, in amount
// or in tax: every cent, none excused.
void checkRefunds(Faults &faults, const std::string &history, const std::vector<Moved> &documents);
// A stored quantity, stock or movement is a whole number of thousandths, stored as the
// double nearest it (Quantity::thousandths): no part of one, no binary noise.
void checkThousandths(Faults &faults, const std::string &what, double figure);
// After the return of everything a document took or brought, each item's stock (read by
// `stockOf`) is a whole number of thousandths and what it was before the document.
void checkStocksCameBack(Faults &faults, const std::string &history, const std::vector<std::pair<QString, double>> &before,
                         const std::function<double(const QString &)> &stockOf);
// So many thousandths of `qty` (1 to all but one of them, now and then all but one or
// two of them; all of a single thousandth).
double randomPart(std::mt19937 &random, double qty);
// A price with tax in cents: 0.50 to 120.00, or a cheap one, 0.05 to 1.00.
double randomPrice(std::mt19937 &random);

// A random first return of a document's lines and the rest it leaves: each line, half
// the time (the last one when none came before), gives a randomPart of its quantity to
// `part`; what it keeps goes to `rest`. `Line` is SellItem or BuyItem.
template <typename Line>
void splitPartAndRest(std::mt19937 &random, const QList<Line> &lines, QList<Line> &part, QList<Line> &rest)
{
    for (const Line &line : lines) {
        const double back = std::uniform_int_distribution<int>(0, 1)(random) || (line == lines.back() && part.isEmpty())
                                ? randomPart(random, line.qty)
                                : 0;
        Line taken = line;
        taken.qty = back;
        if (back > 0)
            part.append(taken);
        taken.qty = std::round((line.qty - back) * 1000) / 1000;
        if (taken.qty > 0)
            rest.append(taken);
    }
}

} // namespace RestChecks
