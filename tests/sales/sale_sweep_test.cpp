// Random histories of sales, through the sales helper on one store. A short history: a
// sale of one to four lines (every payment type; untaxed lines and taxed ones, their tax
// typed as the net price × the rate so that it lands on half cents (0.15 at 15 % is
// 0.0225), or split from a price with tax; unit figures from 0.01 to 10^9; a thousandth or
// two of a unit, fractions and whole units; line discounts; now and then a line of the
// product of the line before at another price or discount), then up to three partial
// returns and up to three credit or debit notes in a random order (a note's tax is its
// price at the line's rate, so half cents come often; now and then a note of part of the
// units kept, spread over them, with a discount of its own; and now and then one at a rate
// of its own, which the helper refuses and which is then written straight into the store's
// tables, as an older version or another device stored it), then the return of the rest,
// whole or named line by line (by id where a product has two lines, as the return dialog
// names them). A long history: a sale of 200 to 500 lines priced 0.01 to 0.05 in half
// cents, notes over many lines and partial returns first, then the rest. On every document
// stored:
// - its lines add up to its header in total, tax and discount (each rounded once from
//   their exact sum), its rounding line among them;
// - a return's lines are the sold lines it takes, each with exactly the unit price, tax
//   and discount that the sale and its notes left them (SaleRemains::adjustedLine, worked
//   out from the documents stored before it), with the moves of the notes at other rates
//   on lines of their own (SaleRemains::moveLines), and the quantities asked; a note's
//   lines are the lines given;
// - a partial return gives back what its units were paid, their share of the sale's and
//   the notes' figures worked out here, within half a cent;
// - at most one rounding line, of quantity 1 (−1 on a return), whole cents, within half a
//   cent for each document of the history and the document itself and the named
//   roundings of their lines, counted here as the documents are stored
//   (RoundingLine::Bound);
// - no refund above what the sale and its debit notes charged and is left, in amount,
//   tax and discount, every cent; once the rest is back, the refunds come to exactly what
//   was charged;
// - every stored quantity and stock movement, and the stock, is a whole number of
//   thousandths, and the stock after the return of the rest is what it was before.
// The return of the rest is also worked out outside the store (SalesHelper::planReturn,
// as the helper does before its write transaction opens): it stores what it planned, and
// the summary line gives the longest and the median time it took (figures only: the
// benchmark bench_leftover holds them), the partial returns against what their units
// were paid and the largest rounding line with its bound.
// SARVO_SWEEP_HISTORIES sets how many short histories run (300 by default), and
// SARVO_SWEEP_LONG_HISTORIES (else SARVO_SWEEP_HISTORIES) how many long ones (3),
// SARVO_SWEEP_SEED their seed; the long sweep runs with the store on a memory file system
// (TMPDIR=/dev/shm).
#include "sales_fixture.h"

#include "rest_checks.h"

#include "models/document_refusals.h"
#include "models/price_note.h"
#include "models/rounding_line.h"
#include "models/sell_item_list.h"
#include "models/stock_movement.h"
#include "services/helpers/document_support.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "utils/money.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>

namespace {

using RestChecks::sweptPrecise;

std::string soldLineText(const SellItem &l)
{
    return l.name.toStdString() + (l.kind() == LineKind::Rounding ? " (rounding)" : "") + " qty " + sweptPrecise(l.qty) + " price "
           + sweptPrecise(l.price) + " tax " + sweptPrecise(l.tax) + " discount " + sweptPrecise(l.discount);
}

std::string saleDocumentText(const Sell &d)
{
    return RestChecks::documentText(d, soldLineText);
}

// The history so far, for an example: the sale and every document stored against it.
std::string saleHistoryText(SalesStore &s, const Sell &sold)
{
    std::string text = "\n  " + saleDocumentText(sold);
    for (const Sell &d : s.svc().rows().sales().against(*sold.id))
        text += "\n  " + saleDocumentText(d);
    return text;
}

// What a sales document's rounding line carries: its figures as they stand (the price
// less the discount is the net).
RoundingLine::Differences saleRounding(const SellItem &line)
{
    // Its figures, signed as a refund's lines before the document's sign.
    const SellItem::Figures f = line.figures();
    const int sign = line.qty < 0 ? -1 : 1;
    return {sign * f.value(), sign * f.tax, sign * f.discount};
}

// A sale's line of `qty` units at a unit figure: untaxed, taxed with its tax typed as the
// price × a rate (on half cents), or split from a price with tax; a line discount now and
// then.
SellItem sweptSoldLine(std::mt19937 &random, const QString &item, const QString &unit, const char *unitName, double qty)
{
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    SellItem line = SalesStore::line(item, unit, QString::fromLatin1(unitName), qty, 0);
    const double figure = RestChecks::randomUnitFigure(random);
    const int rateSteps = pick(3) ? 1500 : 500;
    switch (pick(3)) {
    case 0:
        line.price = figure;
        break;
    case 1:
        line.price = figure;
        line.tax = RestChecks::typedTax(figure, rateSteps);
        break;
    default:
        line.setPriceWithTax(figure, rateSteps / 100.0);
        break;
    }
    if (pick(3) == 0) {
        const double discount = Money::rounded(line.priceWithTax() * (1 + pick(20)) / 100);
        if (discount > 0)
            line = line.discountedWithTax(discount);
    }
    return line;
}

// A line's content as a return finds it: its item, unit, names, unit price, tax and
// discount, exactly.
std::string soldContent(const SellItem &l)
{
    char figures[80];
    std::snprintf(figures, sizeof figures, " %.17g %.17g %.17g", l.price, l.tax, l.discount);
    return l.item.toStdString() + " " + l.unit.toStdString() + " " + l.name.toStdString() + figures;
}

struct SweptUnit
{
    const QString &item, &unit;
    const char *name;
};
const SweptUnit kSweptUnits[] = {{kWater, kBottle, "Bottle"}, {kWater, kBox, "Box"}, {kJuice, kCan, "Can"}};

// Stores the documents of sale histories through the helper and checks each one it
// stores against the documents stored before it. It counts, from outside, what each
// sold line's units were paid and the bound of the history's rounding lines as the
// documents are stored.
class SaleSweeper
{
public:
    SaleSweeper(SalesStore &s, RestChecks::Faults &faults) : m_s(s), m_faults(faults) {}

    // The sale of the lines as checkout makes it (each header figure rounded once from the
    // exact sums; "Dual" half in cash); none where it is refused.
    std::optional<Sell> sell(const QList<SellItem> &lines, const QString &type)
    {
        Sell sale = type == QLatin1String("Delayed") ? m_s.customerSale(lines, QStringLiteral("125001"))
                                                     : SalesStore::sale(type, lines);
        const SellItemList::Header header = SellItemList::header(lines);
        const double total = double(header.total) / 100.0;
        sale.total = total;
        sale.tax = double(header.tax) / 100.0;
        sale.discount = double(header.discount) / 100.0;
        sale.cash = type == QLatin1String("Cash") ? total : type == QLatin1String("Dual") ? Money::rounded(total / 2) : 0;
        sale.ePayment = type == QLatin1String("E-Payment") ? total
                        : type == QLatin1String("Dual")  ? double(header.total - Money::cents(sale.cash)) / 100.0
                                                          : 0;
        sale.paid = type == QLatin1String("Cash") ? total : 0;
        std::optional<Sell> sold;
        m_ownRate = false;
        const std::string said = consoleOf([&] { sold = m_s.sales().createSale(sale); });
        if (!sold) {
            // Lines worth less than half a cent: refused as a quantity of 0 is.
            m_faults.check(DocumentRefusals::comesToNothing(SellItemList::sums(lines).value), "a sale refused",
                           [&] { return type.toStdString() + " of " + std::to_string(lines.size()) + " lines: " + said; });
            ++refusedSales;
            return std::nullopt;
        }
        const QList<SellItem> soldLines = sold->lines();
        m_faults.check(std::none_of(soldLines.begin(), soldLines.end(),
                                    [](const SellItem &l) { return l.kind() == LineKind::Rounding; }),
                       "a sale with a rounding line", [&] { return saleDocumentText(*sold); });
        m_bound = {};
        RestChecks::countDocument(m_bound, sold->items, rateOf);
        m_kept = RestChecks::thousandthsOf(*sold);
        m_moves.assign(size_t(sold->items.size()), {});
        return sold;
    }

    // So many thousandths of a sold line (its index), or of each.
    using Asked = std::map<qsizetype, qint64>;

    // A return of so many thousandths of sold lines; whether it was stored. A line is
    // named by its content, or by its id (as the return dialog names it) where another
    // line of the sale is the same product.
    bool returnPart(const Sell &sold, const Asked &asked)
    {
        return storeReturn(sold, false, RestChecks::linesAsked(sold, asked), asked, false).has_value();
    }

    // A credit or debit note of the lines; whether it was stored. A note with a line at
    // another rate than its sold line's is refused by the helper, saying so, and is then
    // written straight into the store as an older version stored it.
    bool note(const Sell &sold, const QList<SellItem> &lines, bool credit)
    {
        const SaleRemains before(sold, m_s.svc().rows().sales().against(*sold.id));
        std::optional<Sell> noted;
        const std::string said = consoleOf([&] {
            noted = credit ? m_s.sales().createCreditNote(lines, *sold.id, QString(), QStringLiteral("clerk"), QStringLiteral("Clerk"))
                           : m_s.sales().createDebitNote(lines, *sold.id, QString(), QStringLiteral("clerk"), QStringLiteral("Clerk"));
        });
        bool ownRate = false;
        for (const SellItem &line : lines)
            for (const SellItem &soldLine : sold.items)
                ownRate = ownRate || (soldLine.name == line.name && soldLine.rateSteps() != line.rateSteps());
        const std::string kind = credit ? "a credit note" : "a debit note";
        if (ownRate) {
            m_faults.check(!noted && said.find("is not its price change at the line's rate") != std::string::npos,
                           "a note at another rate than its line's not refused for it",
                           [&] { return "sale " + sold.invoiceNo.toStdString() + ", " + kind + ": " + said; });
            // An older version refused what this one refuses besides: a credit above a unit's
            // price or tax, a note worth nothing, more than was kept.
            if (noted || RestChecks::refusedForItsStep(said)
                || DocumentRefusals::comesToNothing(SaleRemains::fineValue(lines))) {
                refusals.add(said);
                return false;
            }
            ++notesAtOtherRates;
            noted = m_s.storeNoteAsOlderVersion(sold, lines, credit);
            if (!noted)
                return false;
        } else if (!noted) {
            refused(said, sold, kind.c_str(), refusals);
            return false;
        }
        ++notes;
        m_ownRate = m_ownRate || ownRate;
        const std::string name = "sale " + sold.invoiceNo.toStdString() + " " + noted->type.toStdString() + " "
                                 + noted->invoiceNo.toStdString();
        qsizetype own = 0;
        for (const SellItem &line : noted->items) {
            ++own;
            const auto given = std::find_if(lines.begin(), lines.end(), [&](const SellItem &l) { return l.name == line.name; });
            m_faults.check(given != lines.end() && given->item == line.item && given->unit == line.unit
                               && given->qty == line.qty && given->price == line.price && given->tax == line.tax
                               && given->discount == line.discount,
                           "a note line other than the line given", [&] {
                               return name + ": stored " + soldLineText(line) + ", given "
                                      + (given != lines.end() ? soldLineText(*given) : std::string("none"));
                           });
        }
        m_faults.check(own == lines.size(), "a note that does not store the lines given", [&] {
            return name + ": " + std::to_string(own) + " of " + std::to_string(lines.size()) + " lines" + saleHistoryText(m_s, sold);
        });
        checkRounding(sold, *noted, 1);
        countNote(sold, *noted, credit);
        // No credit takes a unit kept below nothing, its price after its discount or its
        // tax, exactly.
        const SaleRemains after(sold, m_s.svc().rows().sales().against(*sold.id));
        for (qsizetype i = 0; i < sold.items.size(); ++i) {
            if (after.lines()[size_t(i)].left() <= 0)
                continue;
            const SaleRemains::UnitFigures unit = after.unitFigures(i);
            m_faults.check(unit.price >= 0 && unit.tax >= 0, "a unit kept below nothing after a note",
                           [&] { return name + ": " + soldLineText(after.keptUnit(i)) + saleHistoryText(m_s, sold); });
        }
        return true;
    }

    // The return of the rest, whole or named line by line: worked out first outside the
    // store (timed), then stored.
    std::optional<Sell> returnRest(const Sell &sold, bool whole)
    {
        const std::vector<Sell> earlier = m_s.svc().rows().sales().against(*sold.id);
        QList<SellItem> named;
        Asked left;
        {
            const SaleRemains remains(sold, earlier);
            for (size_t i = 0; i < remains.lines().size(); ++i)
                if (const qint64 l = remains.lines()[i].left(); l > 0) {
                    left[qsizetype(i)] = l;
                    named.append(remains.adjustedLine(qsizetype(i), FineAmount::quantity(l)));
                    if (RestChecks::sharesItsProduct(sold, qsizetype(i)))
                        named.back().id = sold.items[qsizetype(i)].id;
                }
        }
        if (left.empty())
            return std::nullopt;
        QElapsedTimer clock;
        clock.start();
        const SaleRemains remains(sold, earlier);
        const SalesHelper::ReturnPlan plan = SalesHelper::planReturn(remains, whole ? QList<SellItem>() : named, whole);
        planTimes.add(double(clock.nsecsElapsed()) / 1e6);
        const std::optional<Sell> rest = storeReturn(sold, whole, whole ? QList<SellItem>() : named, left, true);
        if (!rest)
            return std::nullopt;
        RestChecks::checkRestAsPlanned(m_faults, "sale " + sold.invoiceNo.toStdString(), plan, *rest, saleDocumentText);
        if (rest->rounding)
            ++restsWithRounding;
        ++rests;
        return rest;
    }

    // Every document of the history as stored: its lines add up to its header, its
    // quantities are whole thousandths; the refunds within what was charged (ending at
    // it once the rest came back) and the stock as before the sale.
    void close(const Sell &sold, bool ended, const std::vector<std::pair<QString, double>> &stocksBefore)
    {
        const std::string history = "sale " + sold.invoiceNo.toStdString() + " (" + sold.type.toStdString() + ")";
        std::vector<Sell> stored = {sold};
        for (const Sell &d : m_s.svc().rows().sales().against(*sold.id))
            stored.push_back(d);
        std::vector<RestChecks::Moved> moved;
        for (const Sell &d : stored) {
            ++documents;
            const bool isReturn = d.type == QLatin1String("Return");
            const bool refund = isReturn || d.type == QLatin1String("CreditNote");
            const bool debit = d.type == QLatin1String("DebitNote");
            // A note's own discount lessens its move: no part of the sale's discount.
            moved.push_back({d.type.toStdString() + " " + d.invoiceNo.toStdString(), refund, Money::cents(d.total),
                             Money::cents(d.tax), refund && !isReturn ? 0 : debit ? 0 : Money::cents(d.discount)});
            const SellItemList::Header lines = SellItemList::header(d.items);
            const std::string kind = RestChecks::linesMissKind({{"total", lines.total, Money::cents(d.total)},
                                                                {"tax", lines.tax, Money::cents(d.tax)},
                                                                {"discount", lines.discount, Money::cents(d.discount)}});
            m_faults.check(DocumentSupport::linesAddUp(d), kind, [&] {
                return history + " " + d.invoiceNo.toStdString() + ": lines "
                       + FineAmount::text(DocumentSupport::linesTotal(d)) + " / " + FineAmount::text(DocumentSupport::linesTax(d))
                       + " / " + FineAmount::text(DocumentSupport::linesDiscount(d)) + saleHistoryText(m_s, sold);
            });
            for (const SellItem &l : d.items)
                RestChecks::checkThousandths(m_faults, history + " " + d.type.toStdString() + " line " + l.name.toStdString(), l.qty);
        }
        RestChecks::checkRefunds(m_faults, history, moved, ended);
        if (!ended)
            return;
        const SaleRemains after(sold, m_s.svc().rows().sales().against(*sold.id));
        RestChecks::checkEnded(m_faults, history, after.anythingLeft(), stocksBefore,
                               [&](const QString &item) { return m_s.stock(item); });
    }

    std::string summary() const
    {
        return "documents " + std::to_string(documents) + ", sales refused (worth under half a cent) "
               + std::to_string(refusedSales) + ", partial returns " + std::to_string(partials) + ", notes "
               + std::to_string(notes) + " (at another rate, stored as an older version did: "
               + std::to_string(notesAtOtherRates) + "), refused steps " + std::to_string(refusals.count()) + " ("
               + refusals.text() + "); " + paid.text() + "; rests " + std::to_string(rests) + ", with a rounding line "
               + std::to_string(restsWithRounding) + ", largest rounding line " + Money::text(largestRounding).toStdString()
               + " (rests: " + Money::text(largestRestRounding).toStdString() + ", its bound "
               + FineAmount::text(largestRestBound) + "), refused as beyond the bound " + std::to_string(beyondBound)
               + ", rests refused " + std::to_string(restRefusals.count()) + " (" + restRefusals.text()
               + "); rest planning " + planTimes.text()
               + (largestRestRounding > 1 ? "; the largest rest's history:" + largestRestHistory : std::string());
    }

    long documents = 0, refusedSales = 0, partials = 0, notes = 0, notesAtOtherRates = 0, rests = 0,
         restsWithRounding = 0, beyondBound = 0;
    Money::Cents largestRounding = 0, largestRestRounding = 0;
    FineAmount::Fine largestRestBound = 0;
    std::string largestRestHistory;
    RestChecks::Refusals refusals, restRefusals;
    RestChecks::PlanTimes planTimes;
    RestChecks::PaidShares paid;

private:
    static int rateOf(const SellItem &line) { return line.rateSteps(); }

    // What a note moved each unit of a sold line by, counted from outside: its line's
    // figures (below 0 for a credit) over the units of its product kept when it was made.
    struct NoteShare
    {
        FineAmount::Fine value = 0;
        FineAmount::Fine tax = 0;
        qint64 kept = 0;
        int rate = 0;
        bool spread = false; // over more units than the note's
    };

    // A stored note's lines moved the units of their products kept: counted into what
    // each sold line's units were paid, and a note spread over more units than its own
    // into the bound.
    void countNote(const Sell &sold, const Sell &noted, bool credit)
    {
        RestChecks::countDocument(m_bound, noted.items, rateOf);
        for (const SellItem &line : noted.items) {
            qint64 productKept = 0;
            for (qsizetype j = 0; j < sold.items.size(); ++j)
                if (sold.items[j].name == line.name)
                    productKept += m_kept[size_t(j)];
            if (productKept <= 0)
                continue;
            const SellItem::Figures f = line.figures();
            const int sign = credit ? -1 : 1;
            const bool spread = f.thousandths != productKept;
            if (spread)
                m_bound.addSpread(productKept, line.rateSteps());
            for (qsizetype j = 0; j < sold.items.size(); ++j)
                if (sold.items[j].name == line.name)
                    m_moves[size_t(j)].push_back({sign * f.value(), sign * f.tax, productKept, line.rateSteps(), spread});
        }
    }

    // What so many thousandths of sold lines were paid, exactly (their share of the
    // sale's line and of each note's), and how far the roundings of those figures may
    // take it (the named roundings of the lines worked and of the return's own lines).
    void checkPaid(const Sell &sold, const Sell &back, const Asked &asked)
    {
        FineAmount::Fine value = 0, tax = 0;
        RoundingLine::Bound slack;
        for (const auto &[i, qty] : asked) {
            const SellItem &line = sold.items[i];
            const SellItem::Figures f = line.figures();
            value += FineAmount::share(f.value(), qty, f.thousandths);
            tax += FineAmount::share(f.tax, qty, f.thousandths);
            slack.addLine(line.rateSteps());
            for (const NoteShare &move : m_moves[size_t(i)]) {
                value += FineAmount::share(move.value, qty, move.kept);
                tax += FineAmount::share(move.tax, qty, move.kept);
                slack.addLine(move.rate);
                if (move.spread)
                    slack.addSpread(qty, move.rate);
            }
        }
        for (const SellItem &line : back.items)
            slack.addLine(line.rateSteps());
        // What the sale and its debit notes charged less what the documents before this one
        // gave back, by their stored headers.
        RestChecks::PaidShares::Figures left{Money::cents(sold.total), Money::cents(sold.tax)};
        for (const Sell &d : m_s.svc().rows().sales().against(*sold.id)) {
            if (d.id == back.id)
                continue;
            const int sign = d.type == QLatin1String("DebitNote") ? 1 : -1;
            left.value += sign * std::llabs(Money::cents(d.total));
            left.tax += sign * std::llabs(Money::cents(d.tax));
        }
        paid.check(m_faults, "sale " + sold.invoiceNo.toStdString() + " return " + back.invoiceNo.toStdString(),
                   {Money::cents(-back.total), Money::cents(-back.tax)}, left, value, tax, slack.namedValue,
                   [&] { return saleHistoryText(m_s, sold); });
    }

    // A return of `lines` (or of everything kept): each stored line is a sold line of its
    // name with the figures the sale and its notes left it (or a line of the moves of its
    // notes at other rates), and the quantities of each content (the sold lines' as left)
    // are those `asked`.
    std::optional<Sell> storeReturn(const Sell &sold, bool whole, const QList<SellItem> &lines, const Asked &asked,
                                    bool isRest)
    {
        const SaleRemains before(sold, m_s.svc().rows().sales().against(*sold.id));
        std::optional<Sell> back;
        const std::string said = consoleOf([&] {
            back = m_s.sales().processReturn(whole, *sold.id, QStringLiteral("sweep"), lines, QStringLiteral("clerk"),
                                             QStringLiteral("Clerk"));
        });
        if (!back) {
            refused(said, sold, isRest ? "the rest" : "a partial return", isRest ? restRefusals : refusals);
            if (isRest) {
                m_faults.check(false, std::string("a return of the rest refused") + (m_ownRate ? " after a note at a rate of its own" : ""),
                               [&] { return "sale " + sold.invoiceNo.toStdString() + ": " + said + saleHistoryText(m_s, sold); });
            }
            return std::nullopt;
        }
        if (!isRest)
            ++partials;
        const std::string name = "sale " + sold.invoiceNo.toStdString() + " return " + back->invoiceNo.toStdString()
                                 + (isRest ? " (the rest)" : "");
        std::map<std::string, qint64> expected, taken;
        for (const auto &[i, qty] : asked)
            expected[soldContent(before.adjustedLine(i, 1))] += qty;
        for (const SellItem &line : back->items) {
            const bool moves = PriceNote::isMoveLine(line);
            if (!moves)
                taken[soldContent(line)] += FineAmount::thousandths(-line.qty);
            std::string was;
            bool found = false;
            for (qsizetype i = 0; i < sold.items.size(); ++i) {
                if (sold.items[i].name != line.name)
                    continue;
                for (const SellItem &unit : moves ? before.moveLines(i, 1) : QList<SellItem>{before.adjustedLine(i, 1)}) {
                    was += " " + soldLineText(unit);
                    found = found
                            || (unit.item == line.item && unit.unit == line.unit && unit.price == line.price
                                && unit.tax == line.tax && unit.discount == line.discount);
                }
            }
            m_faults.check(found && line.qty < 0, "a returned line with figures other than the sold line's as the notes left it", [&] {
                return name + ": stored " + soldLineText(line) + ", sold lines as left:" + was + saleHistoryText(m_s, sold);
            });
        }
        RestChecks::checkQuantitiesAsked(m_faults, name, expected, taken, [&] { return saleHistoryText(m_s, sold); });
        if (!isRest)
            checkPaid(sold, *back, asked);
        const RoundingLine::Bound bound = RestChecks::withDocument(m_bound, back->items, rateOf);
        const Money::Cents largest = checkRounding(sold, *back, -1);
        if (isRest && largest > largestRestRounding) {
            largestRestRounding = largest;
            largestRestBound = bound.value();
            // The history of the largest, to read what left it.
            largestRestHistory = saleHistoryText(m_s, sold);
        }
        m_bound = bound;
        for (const auto &[i, qty] : asked)
            m_kept[size_t(i)] -= qty;
        return back;
    }

    // The document's rounding lines against the bound counted so far with the document
    // itself.
    Money::Cents checkRounding(const Sell &sold, const Sell &document, double qty)
    {
        const std::string name = "sale " + sold.invoiceNo.toStdString() + " " + document.type.toStdString() + " "
                                 + document.invoiceNo.toStdString();
        const Money::Cents largest = RestChecks::checkRoundingLines(
            m_faults, name, document.lines(), qty, RestChecks::withDocument(m_bound, document.items, rateOf), saleRounding);
        largestRounding = std::max(largestRounding, largest);
        return largest;
    }

    // A refused step: counted by what it said. A refusal for a rounding beyond its bound
    // is a fault of the stored documents, and so is a refund refused as beyond what is
    // left, unless the step was refused for what it asks too.
    void refused(const std::string &said, const Sell &sold, const char *what, RestChecks::Refusals &into,
                 bool ownRate = false)
    {
        into.add(said);
        if (!RestChecks::refusedAsBeyond(said, "would exceed"))
            return;
        ++beyondBound;
        m_faults.check(false, std::string("a return or note refused as beyond its bound or what is left")
                                  + (m_ownRate || ownRate ? " with or after a note at a rate of its own" : ""), [&] {
            return "sale " + sold.invoiceNo.toStdString() + ", " + what + ": " + said + saleHistoryText(m_s, sold);
        });
    }

    SalesStore &m_s;
    RestChecks::Faults &m_faults;
    // The history has a note whose line is at another rate than the sold line's.
    bool m_ownRate = false;
    // The bound of the history so far, counted from outside.
    RoundingLine::Bound m_bound;
    // What each sold line's customer kept (thousandths) and the notes' moves of its units.
    std::vector<qint64> m_kept;
    std::vector<std::vector<NoteShare>> m_moves;
};

// The stock of the seeded items, to see it come back.
std::vector<std::pair<QString, double>> sweptStocks(SalesStore &s)
{
    return {{kWater, s.stock(kWater)}, {kJuice, s.stock(kJuice)}};
}

// A note line of a sold line: a move of `price` (its tax at the line's rate, typed as
// price × rate) on `qty` units kept.
SellItem sweptNoteLine(const SellItem &soldLine, double qty, double price)
{
    SellItem note = SalesStore::line(soldLine.item, soldLine.unit, soldLine.unitName, qty, 0);
    note.name = soldLine.name;
    note.nameEn = soldLine.nameEn;
    note.price = price;
    note.tax = soldLine.rateSteps() > 0 ? RestChecks::typedTax(price, soldLine.rateSteps()) : 0;
    return note;
}

const char *const kSweptTypes[] = {"Cash", "E-Payment", "Dual", "Delayed"};

enum class Step { partialReturn, note };

// So many partial returns and notes, in a random order.
std::vector<Step> shuffledSteps(int partials, int notes, std::mt19937 &random)
{
    std::vector<Step> steps(size_t(partials), Step::partialReturn);
    steps.insert(steps.end(), size_t(notes), Step::note);
    std::shuffle(steps.begin(), steps.end(), random);
    return steps;
}

// A store and a sweeper checking what it stores into its faults.
class SaleSweep : public ::testing::Test
{
protected:
    SalesStore s;
    RestChecks::Faults faults;
    SaleSweeper sweep{s, faults};
};

} // namespace

TEST_F(SaleSweep, EveryDocumentAddsUpNoReturnGivesBackMoreAndTheStockComesBack)
{
    s.signIn(true);
    const int histories = RestChecks::sweepSize(300);
    std::mt19937 random(RestChecks::sweepSeed(64001));
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto cents = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random) / 100.0; };

    for (int n = 0; n < histories; ++n) {
        QList<SellItem> lines;
        for (int i = 1 + pick(4); i > 0; --i) {
            const SweptUnit &u = kSweptUnits[std::min<qsizetype>(lines.size(), 2)];
            const int kind = pick(5);
            const double qty = kind == 0 ? (1 + pick(2)) / 1000.0 : kind == 1 ? 1 + pick(5) : (3 + pick(1998)) / 1000.0;
            SellItem line = sweptSoldLine(random, u.item, u.unit, u.name, qty);
            line.name = QStringLiteral("L%1").arg(lines.size());
            line.nameEn = line.name;
            if (!lines.isEmpty() && pick(4) == 0) {
                // The product of the line before at another price or discount (at its rate).
                const SellItem &before = lines.back();
                const int rateSteps = before.rateSteps();
                const double discount = line.discountWithTax();
                line = SalesStore::line(before.item, before.unit, before.unitName, qty, line.price,
                                        rateSteps > 0 ? RestChecks::typedTax(line.price, rateSteps) : 0);
                line.name = before.name;
                line.nameEn = before.nameEn;
                if (discount > 0 && discount < line.priceWithTax())
                    line = line.discountedWithTax(discount);
            }
            lines.append(line);
        }
        const std::vector<std::pair<QString, double>> stocksBefore = sweptStocks(s);
        const std::optional<Sell> sold = sweep.sell(lines, QString::fromLatin1(kSweptTypes[pick(4)]));
        if (!sold)
            continue;
        std::vector<qint64> kept = RestChecks::thousandthsOf(*sold);

        // Up to three partial returns and up to three notes, in a random order (the
        // partial returns drawn first: a call's arguments are drawn in no fixed order).
        const int partials = pick(4);
        for (const Step step : shuffledSteps(partials, pick(4), random)) {
            if (step == Step::partialReturn) {
                RestChecks::returnOnePart(sweep, *sold, kept, pick, [&] { return pick(2) != 0; });
                continue;
            }
            const qsizetype i = pick(int(sold->items.size()));
            // What the customer kept of the line's product (its lines of the same names).
            qint64 productKept = 0;
            for (qsizetype j = 0; j < sold->items.size(); ++j)
                if (sold->items[j].name == sold->items[i].name)
                    productKept += kept[size_t(j)];
            if (productKept <= 0)
                continue;
            const SellItem &soldLine = sold->items[i];
            // A price move of one to two hundred cents, a half-cent note, or a part of the
            // price; on every unit kept, or now and then on some of them (spread over all).
            const int size = pick(4);
            const double price = size == 0   ? 0.5
                                 : size == 1 ? cents(1, 200)
                                             : std::max(0.01, Money::rounded(soldLine.price * (1 + pick(30)) / 100));
            const qint64 qty = pick(4) == 0 ? 1 + pick(int(productKept)) : productKept;
            SellItem note = sweptNoteLine(soldLine, FineAmount::quantity(qty), price);
            if (pick(8) == 0 && price >= 0.02)
                note.discount = Money::rounded(price * (1 + pick(50)) / 100);
            // Now and then at a rate of its own (0, 5, 10 or 15 %): a note made elsewhere
            // than the note dialogs, which tax it at the line's rate.
            if (pick(10) == 0)
                note.tax = RestChecks::typedTax(price, 500 * pick(4));
            sweep.note(*sold, {note}, pick(2));
        }
        const std::optional<Sell> rest = sweep.returnRest(*sold, pick(2));
        sweep.close(*sold, rest.has_value(), stocksBefore);
    }
    RestChecks::checkMovements(faults, s.movements());
    std::cout << "sale histories " << histories << ": " << sweep.summary() << "\n";
    EXPECT_GT(sweep.documents, histories);
    faults.expectNone(sweep.documents);
}

// Found by the sweep: 3 units at 1.00 with a discount of 0.005 a unit (a discount of
// 0.02), two of them back one by one (0.01 of discount each). The rest's unit comes to a
// discount of exactly half a cent (0.01 by the one rounding) while none is left: it gives
// back none, and its lines, its rounding line among them, still add up to it.
TEST_F(SaleSweep, TheRestThatGivesBackNoDiscountAddsUp)
{
    SellItem line = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 3, 1, 0, 0.005);
    line.name = line.nameEn.emplace(QStringLiteral("L0"));
    const std::optional<Sell> sold = sweep.sell({line}, QStringLiteral("Cash"));
    ASSERT_TRUE(sold);
    ASSERT_EQ(sold->discount, 0.02);
    ASSERT_TRUE(sweep.returnPart(*sold, {{0, 1000}}));
    ASSERT_TRUE(sweep.returnPart(*sold, {{0, 1000}}));
    const std::optional<Sell> rest = sweep.returnRest(*sold, true);
    ASSERT_TRUE(rest);
    EXPECT_EQ(Money::cents(rest->total), -99);
    EXPECT_EQ(Money::cents(rest->discount), 0);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*rest)) << FineAmount::text(DocumentSupport::linesTotal(*rest)) << " / "
                                                    << FineAmount::text(DocumentSupport::linesTax(*rest)) << " / "
                                                    << FineAmount::text(DocumentSupport::linesDiscount(*rest));
    sweep.close(*sold, true, {});
    faults.expectNone(sweep.documents);
}

// Found by the sweep: a unit at 0.58 with 15 % tax, a credit note of 0.50 + 0.075 (0.58,
// all of it). What the unit still comes to is exactly half a cent (0.004347826 + 0.000652174)
// while nothing is left: the rest gives back 0.00, and its lines, its rounding line among
// them, add up to that.
TEST_F(SaleSweep, TheRestOfHalfACentAfterACreditOfEverythingAddsUp)
{
    SellItem line = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 0);
    line.setPriceWithTax(0.58, 15);
    line.name = line.nameEn.emplace(QStringLiteral("L0"));
    const std::optional<Sell> sold = sweep.sell({line}, QStringLiteral("Cash"));
    ASSERT_TRUE(sold);
    ASSERT_EQ(sold->total, 0.58);
    ASSERT_TRUE(sweep.note(*sold, {sweptNoteLine(sold->items[0], 1, 0.5)}, true));
    const std::optional<Sell> rest = sweep.returnRest(*sold, true);
    ASSERT_TRUE(rest);
    EXPECT_EQ(Money::cents(rest->total), 0);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*rest)) << FineAmount::text(DocumentSupport::linesTotal(*rest));
    sweep.close(*sold, true, {});
    faults.expectNone(sweep.documents);
}

// Long sales of small prices: 200 to 500 lines at 0.01 to 0.05 in half cents, untaxed or
// at 15 % on half cents, in thousandths and whole units, a few with a discount; partial
// returns of many lines and notes over many products first, then the rest.
TEST_F(SaleSweep, LongDocumentsOfSmallPricesEndExactlyLineByLine)
{
    s.signIn(true);
    const int histories = RestChecks::longSweepSize(3);
    std::mt19937 random(RestChecks::sweepSeed(64011));
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    for (int n = 0; n < histories; ++n) {
        QList<SellItem> lines;
        for (int i = 200 + pick(301); i > 0; --i) {
            const SweptUnit &u = kSweptUnits[pick(3)];
            const double qty = pick(2) ? 1 + pick(5) : (1 + pick(4999)) / 1000.0;
            SellItem line = SalesStore::line(u.item, u.unit, QString::fromLatin1(u.name), qty, (2 + pick(9)) / 200.0);
            if (pick(2))
                line.tax = RestChecks::typedTax(line.price, 1500);
            if (pick(10) == 0 && line.price > 0.01)
                line.discount = pick(2) ? 0.005 : 0.01;
            line.name = QStringLiteral("L%1").arg(lines.size());
            line.nameEn = line.name;
            lines.append(line);
        }
        const std::vector<std::pair<QString, double>> stocksBefore = sweptStocks(s);
        const std::optional<Sell> sold = sweep.sell(lines, QString::fromLatin1(kSweptTypes[pick(4)]));
        if (!sold)
            continue;
        std::vector<qint64> kept = RestChecks::thousandthsOf(*sold);

        const int partials = 1 + pick(3);
        for (const Step step : shuffledSteps(partials, 1 + pick(3), random)) {
            if (step == Step::partialReturn) {
                RestChecks::returnOnePart(sweep, *sold, kept, pick, [&] { return pick(3) == 0; });
                continue;
            }
            // A note over a tenth of the products kept: half a cent or a cent a unit, now
            // and then on some of the units kept only.
            // A credit takes no unit below nothing: only lines whose unit, as the notes
            // left it, is worth more than the move.
            const bool credit = pick(2);
            const SaleRemains remains(*sold, s.svc().rows().sales().against(*sold->id));
            QList<SellItem> note;
            for (qsizetype i = 0; i < sold->items.size(); ++i) {
                const double move = pick(2) ? 0.005 : 0.01;
                const SellItem unit = remains.adjustedLine(i, 1);
                if (kept[size_t(i)] <= 0 || pick(10) != 0 || (credit && !(unit.price - unit.discount > move)))
                    continue;
                const qint64 qty = pick(4) == 0 ? 1 + pick(int(kept[size_t(i)])) : kept[size_t(i)];
                note.append(sweptNoteLine(sold->items[i], FineAmount::quantity(qty), move));
            }
            if (!note.isEmpty())
                sweep.note(*sold, note, credit);
        }
        const std::optional<Sell> rest = sweep.returnRest(*sold, pick(2));
        sweep.close(*sold, rest.has_value(), stocksBefore);
    }
    RestChecks::checkMovements(faults, s.movements());
    std::cout << "long sale histories " << histories << ": " << sweep.summary() << "\n";
    EXPECT_GE(sweep.rests, histories);
    faults.expectNone(sweep.documents);
}
