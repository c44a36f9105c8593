// Random histories of sales, through the sales helper on one store: a sale of one to
// four lines (every payment type; untaxed lines and taxed ones, their tax typed as the
// net price × the rate so that it lands on half cents (0.15 at 15 % is 0.0225), or split
// from a price with tax; unit figures from 0.01 to 10^9; a thousandth or two of a unit,
// fractions and whole units; line discounts), then up to three partial returns and up to
// three credit or debit notes in a random order (a note's tax is its price at the
// line's rate, so half cents come often), then the return of the rest, whole or named
// line by line. After each history:
// - every stored document's lines add up to its header, total and tax, each rounded once
//   from their exact sum (and a return's lines' discounts to its discount);
// - no document gives back more than the documents before it charged and left, in
//   amount or in tax, every cent; the refunds end at what the sale and its debit notes
//   charged;
// - every stored quantity and stock movement, and the stock, is a whole number of
//   thousandths, and the stock after the return of the rest is what it was before the
//   sale;
// - the return of the rest moves no printed unit price by more than 1 % nor a rate by more
//   than a point unless no settlement of its lines within that exists (an outside check of
//   every line moving together).
// SARVO_SWEEP_HISTORIES sets how many histories run, SARVO_SWEEP_SEED their seed (a few hundred by default; the
// long sweep runs a hundred thousand with the store on a memory file system).
#include "sales_fixture.h"

#include "paper_moves.h"
#include "rest_checks.h"
#include "settle_oracle.h"

#include "models/document_refusals.h"
#include "models/sell_item_list.h"
#include "models/stock_movement.h"
#include "services/helpers/document_support.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "utils/money.h"

#include <QHash>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

using RestChecks::sweepSeed;
using RestChecks::sweepSize;
using RestChecks::sweptPrecise;

PaperMoves::Unit sweptUnit(const SellItem &line)
{
    SellItem one = line;
    one.qty = 1;
    const double net = line.price - line.discount;
    return {std::abs(line.qty), one.totalPrice(), line.price, net, line.taxAfterDisc()};
}

struct SweptKept
{
    QString name;
    double qty = 0; // in thousandths, as sold less returned
};

// A sale's line of `qty` units at a unit figure: untaxed, taxed with its tax typed as the
// price × a rate (on half cents), or split from a price with tax; a line discount now and
// then.
SellItem sweptLine(std::mt19937 &random, const QString &item, const QString &unit, const char *unitName, double qty)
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

} // namespace

TEST(SaleSweep, EveryDocumentAddsUpNoReturnGivesBackMoreAndTheStockComesBack)
{
    SalesStore s;
    s.signIn(true);
    const int histories = sweepSize(300);
    std::mt19937 random(sweepSeed(64001));
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto cents = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random) / 100.0; };
    const QString clerk = QStringLiteral("clerk"), clerkName = QStringLiteral("Clerk");
    struct Unit
    {
        const QString &item, &unit;
        const char *name;
    };
    const Unit units[] = {{kWater, kBottle, "Bottle"}, {kWater, kBox, "Box"}, {kJuice, kCan, "Can"}, {kJuice, kCan, "Can"}};
    const char *types[] = {"Cash", "E-Payment", "Dual", "Delayed"};

    RestChecks::Faults faults;
    PaperMoves::Tally rests;
    long beyondRule = 0, beyondUnchecked = 0;
    long documents = 0, refusedSales = 0, refused = 0, notes = 0, partials = 0, taxShort = 0;
    for (int n = 0; n < histories; ++n) {
        QList<SellItem> lines;
        for (int i = 1 + pick(4); i > 0; --i) {
            const Unit &u = units[lines.size()];
            const int kind = pick(5);
            const double qty = kind == 0 ? (1 + pick(2)) / 1000.0
                               : kind == 1 ? 1 + pick(5)
                                           : (3 + pick(1998)) / 1000.0;
            SellItem line = sweptLine(random, u.item, u.unit, u.name, qty);
            line.name = QStringLiteral("L%1").arg(lines.size());
            line.nameEn = line.name;
            lines.append(line);
        }
        const QString type = QString::fromLatin1(types[pick(4)]);
        Sell sale = type == QLatin1String("Delayed") ? s.customerSale(lines, QStringLiteral("125001"))
                                                     : SalesStore::sale(type, lines);
        // The header as checkout builds it: each figure rounded once from the exact sums.
        const SellItemList::Header header = SellItemList::header(lines);
        const double total = AmountSummary::amount(header.total);
        sale.total = total;
        sale.tax = AmountSummary::amount(header.tax);
        sale.discount = AmountSummary::amount(header.discount);
        sale.cash = type == QLatin1String("Cash") ? total : type == QLatin1String("Dual") ? Money::rounded(total / 2) : 0;
        sale.ePayment = type == QLatin1String("E-Payment") ? total
                        : type == QLatin1String("Dual")  ? Money::rounded(total - sale.cash)
                                                          : 0;
        if (type == QLatin1String("Cash"))
            sale.paid = total;
        const std::vector<std::pair<QString, double>> stocksBefore = {{kWater, s.stock(kWater)}, {kJuice, s.stock(kJuice)}};
        std::optional<Sell> sold;
        consoleOf([&] { sold = s.sales().createSale(sale); });
        if (!sold) {
            // Lines worth less than half a cent: refused as a quantity of 0 is.
            faults.check(DocumentRefusals::comesToNothing(SellItemList::sums(lines).value), "a sale refused", [&] {
                return std::to_string(n) + " " + type.toStdString() + " of " + std::to_string(lines.size()) + " lines";
            });
            ++refusedSales;
            continue;
        }
        const std::string history = "sale " + sold->invoiceNo.toStdString() + " (" + type.toStdString() + ")";
        std::vector<Sell> stored = {*sold};
        std::vector<SweptKept> kept;
        for (const SellItem &line : sold->items)
            kept.push_back({line.name, line.qty});

        // Up to three partial returns and up to three notes, in a random order.
        std::vector<int> steps;
        for (int i = pick(4); i > 0; --i)
            steps.push_back(0);
        for (int i = pick(4); i > 0; --i)
            steps.push_back(1);
        std::shuffle(steps.begin(), steps.end(), random);
        for (const int step : steps) {
            std::optional<Sell> done;
            if (step == 0) {
                QList<SellItem> back;
                for (qsizetype i = 0; i < sold->items.size(); ++i) {
                    const qint64 left = std::llround(kept[size_t(i)].qty * 1000);
                    if (left < 2 || pick(2))
                        continue;
                    SellItem line = sold->items[i];
                    line.id.reset();
                    line.qty = (1 + pick(int(left) - 1)) / 1000.0;
                    back.append(line);
                }
                if (back.isEmpty())
                    continue;
                consoleOf([&] { done = s.sales().processReturn(false, *sold->id, QStringLiteral("part"), back, clerk, clerkName); });
                if (done) {
                    ++partials;
                    for (const SellItem &line : back)
                        for (SweptKept &k : kept)
                            if (k.name == line.name)
                                k.qty = std::round((k.qty - line.qty) * 1000) / 1000;
                }
            } else {
                const qsizetype i = pick(int(sold->items.size()));
                if (!(kept[size_t(i)].qty > 0))
                    continue;
                const SellItem &soldLine = sold->items[i];
                SellItem note = SalesStore::line(soldLine.item, soldLine.unit, soldLine.unitName, kept[size_t(i)].qty, 0);
                note.name = soldLine.name;
                note.nameEn = soldLine.nameEn;
                // A price move of one to two hundred cents, a half-cent note, or a part of
                // the price; its tax the move at the line's rate, typed as price × rate.
                const int size = pick(4);
                note.price = size == 0 ? 0.5 : size == 1 ? cents(1, 200) : std::max(0.01, Money::rounded(soldLine.price * (1 + pick(30)) / 100));
                note.tax = soldLine.rateSteps() > 0 ? RestChecks::typedTax(note.price, soldLine.rateSteps()) : 0;
                const bool credit = pick(2);
                consoleOf([&] {
                    done = credit ? s.sales().createCreditNote({note}, *sold->id, QString(), clerk, clerkName)
                                  : s.sales().createDebitNote({note}, *sold->id, QString(), clerk, clerkName);
                });
                if (done)
                    ++notes;
            }
            if (done)
                stored.push_back(*done);
            else
                ++refused;
        }

        // The rest: what SaleRemains gives back of each line before any cent moves.
        const std::vector<Sell> earlier = s.sales().getTransactionsByOriginalSale(*sold->id);
        const SaleRemains remains(*sold, earlier);
        const QList<SellItem> before = remains.wholeReturnLines();
        if (before.isEmpty())
            continue;
        const std::vector<LeftoverCents::Line> asked = SaleRemains::settlementLines(before);
        const LeftoverCents::Target target = SaleRemains::settlementTarget(asked, remains.refundLeft(), remains.taxToSettle(),
                                                                           remains.discountToSettle(true));
        const bool whole = pick(2);
        QList<SellItem> named;
        for (const SellItem &line : before) {
            SellItem asked = line;
            asked.id.reset();
            named.append(asked);
        }
        std::optional<Sell> last;
        const std::string console = consoleOf(
            [&] { last = s.sales().processReturn(whole, *sold->id, QStringLiteral("rest"), whole ? QList<SellItem>() : named, clerk, clerkName); });
        faults.check(last.has_value(), "a return of the rest refused", [&] { return history + ": " + console; });
        if (!last)
            continue;
        stored.push_back(*last);

        std::vector<RestChecks::Moved> moved;
        for (const Sell &d : stored) {
            ++documents;
            const bool refund = d.type == QLatin1String("Return") || d.type == QLatin1String("CreditNote");
            moved.push_back({d.type.toStdString() + " " + d.invoiceNo.toStdString() + (&d == &stored.back() ? " (the rest)" : ""),
                             refund ? -std::abs(Money::cents(d.total)) : Money::cents(d.total),
                             refund ? -std::abs(Money::cents(d.tax)) : Money::cents(d.tax)});
            faults.check(DocumentSupport::linesAddUp(d), "a document whose lines do not add up to it", [&] {
                return history + " " + d.type.toStdString() + " " + d.invoiceNo.toStdString() + ": lines "
                       + FineAmount::text(DocumentSupport::linesTotal(d)) + " / " + FineAmount::text(DocumentSupport::linesTax(d))
                       + ", header " + std::to_string(d.total) + " / " + std::to_string(d.tax)
                       + (&d == &stored.back() ? " (the rest)" : "") + [&] {
                             std::string text;
                             for (const SellItem &l : d.items)
                                 text += "\n  " + l.name.toStdString() + " qty " + sweptPrecise(l.qty) + " price "
                                         + sweptPrecise(l.price) + " tax " + sweptPrecise(l.tax) + " discount "
                                         + sweptPrecise(l.discount);
                             return text;
                         }();
            });
            if (d.type == QLatin1String("Return")) {
                const Money::Cents linesDiscount = std::abs(SellItemList::header(d.items).discount);
                faults.check(linesDiscount == Money::cents(std::abs(d.discount)),
                             "a return whose lines' discount is not its discount", [&] {
                                 return history + " " + d.invoiceNo.toStdString() + ": " + Money::text(linesDiscount).toStdString()
                                        + " against " + std::to_string(d.discount);
                             });
            }
            for (const SellItem &l : d.items)
                RestChecks::checkThousandths(faults, history + " " + d.type.toStdString() + " line " + l.name.toStdString(), l.qty);
        }
        RestChecks::checkRefunds(faults, history, moved);
        const SaleRemains after(*sold, s.sales().getTransactionsByOriginalSale(*sold->id));
        faults.check(Money::cents(after.refundLeft()) == 0 && Money::cents(after.refunded()) == Money::cents(after.charged()),
                     "refunds that do not end at what was charged", [&] {
                         return history + ": charged " + std::to_string(after.charged()) + ", refunded "
                                + std::to_string(after.refunded());
                     });
        // Less tax given back than was charged: no line of the rest could carry the tax left
        // with the amount (none of them taxed, or a lone line so dear that a step of its rate
        // moves its tax by more than its prices can bring back): it gives back what the
        // nearest step below leaves, never more than was left.
        if (Money::cents(after.taxLeft()) != 0)
            ++taxShort;
        RestChecks::checkStocksCameBack(faults, history, stocksBefore, [&](const QString &item) { return s.stock(item); });

        PaperMoves::Reach reach = PaperMoves::Reach::Untouched;
        bool far = false;
        for (const SellItem &back : last->items)
            for (const SellItem &was : before)
                if (was.name == back.name) {
                    reach = std::max(reach, PaperMoves::reachOf(sweptUnit(was), sweptUnit(back)));
                    far = far || !LeftoverCents::changeOf(SaleRemains::settlementLines({was})[0],
                                                          SaleRemains::settlementLines({back})[0]).withinRule;
                }
        rests.add(reach, far);
        if (far) {
            // Moved by more than a point or 1 %: only where no settlement within the rule
            // exists (an outside check over every line together, for up to six lines).
            ++beyondRule;
            const bool needless = before.size() <= 6 && SettleOracle::withinRuleExists(asked, target);
            faults.check(!needless, "a rest that moved a unit price by 1 % or a rate by a point where a settlement within them exists", [&] {
                std::string text = history + ": left " + std::to_string(remains.refundLeft()) + " tax "
                                   + (target.tax ? std::to_string(*target.tax) : std::string("-"));
                for (qsizetype i = 0; i < last->items.size(); ++i) {
                    const PaperMoves::Unit u = sweptUnit(last->items[i]);
                    text += "\n  " + last->items[i].name.toStdString() + " qty " + sweptPrecise(u.qty) + " with tax "
                            + sweptPrecise(u.withTax) + " price " + sweptPrecise(u.price) + " tax " + sweptPrecise(u.tax);
                }
                for (const SellItem &was : before) {
                    const PaperMoves::Unit u = sweptUnit(was);
                    text += "\n  was " + was.name.toStdString() + " qty " + sweptPrecise(u.qty) + " with tax "
                            + sweptPrecise(u.withTax) + " price " + sweptPrecise(u.price) + " tax " + sweptPrecise(u.tax);
                }
                return text;
            });
        }
    }
    for (const StockMovement &m : s.movements())
        RestChecks::checkThousandths(faults, "stock movement " + m.reference.value_or(QString()).toStdString(), m.quantity);
    std::cout << "sale histories " << histories << ": documents " << documents << ", sales refused (worth under half a cent) "
              << refusedSales << ", partial returns " << partials << ", notes " << notes << ", refused steps " << refused
              << "; rests " << rests.text() << "; moved beyond a point or 1 %: " << beyondRule
              << " (no settlement within it exists; of more than six lines, unchecked: " << beyondUnchecked << ")"
              << "; tax given back short of what was charged: " << taxShort << "\n";
    EXPECT_GT(documents, histories);
    faults.expectNone(int(documents));
}
