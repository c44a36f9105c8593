// Random histories of sales, through the sales helper on one store: a sale of one to
// four lines (every payment type; untaxed lines and lines taxed at 15 %, whose split of
// a price with tax ends on parts of a cent; a thousandth or two of a unit, fractions and
// whole units; line discounts), then up to two partial returns and up to two credit or
// debit notes of random amounts in a random order (a note's tax is its price at the
// line's rate, so half cents come often: 0.50 + 0.075), then the return of the rest,
// whole or named line by line. After each history:
// - every stored document's lines add up to its header, total and tax, by the one
//   rounding (and a return's lines' discounts to its discount);
// - the refunds end at what the sale and its debit notes charged, to the cent;
// - the return of the rest moves no printed unit price or rate further than a rounding
//   unless no line can carry the leftover cent so (its lines are then worth less than
//   what a rounding of each could carry).
// SARVO_SWEEP_HISTORIES sets how many histories run, SARVO_SWEEP_SEED their seed (a few hundred by default; the
// long sweep runs a hundred thousand with the store on a memory file system).
#include "sales_fixture.h"

#include "paper_moves.h"
#include "rest_checks.h"

#include "models/sell_item_list.h"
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
using RestChecks::sweptNeed;
using RestChecks::sweptPrecise;

PaperMoves::Unit sweptUnit(const SellItem &line)
{
    SellItem one = line;
    one.qty = 1;
    const double net = line.price - line.discount;
    return {std::abs(line.qty), one.totalPrice(), line.price, net, line.taxAfterDisc()};
}

double sweptDiscount(const QList<SellItem> &lines)
{
    double sum = 0;
    for (const SellItem &line : lines)
        sum += line.discountWithTax() * std::abs(line.qty);
    return sum;
}

// Whether no line could carry what the lines miss within a rounding: the tax's need
// beyond what a rounding of each taxed line's tax (half a cent, a point of its rate)
// carries, or the net's (the amount's need less the tax's) beyond what a rounding of
// each unit price (half a cent, 1 %) carries.
bool sweptBeyondReach(const QList<SellItem> &lines, double needValue, double needTax)
{
    double nets = 0, taxes = 0;
    for (const SellItem &line : lines) {
        const PaperMoves::Unit u = sweptUnit(line);
        nets += u.qty * std::min(0.005, 0.01 * std::min(u.withTax, u.net));
        // A sale's line moves its tax by whole steps of a hundredth of a percent of its net.
        const double most = std::min({0.005, 0.01 * u.net * u.qty, 0.005 * u.qty});
        const double step = u.net * u.qty / 10000;
        if (u.tax > 0 && step > 0)
            taxes += std::floor(most / step) * step;
    }
    return std::abs(needTax) > taxes || std::abs(needValue - needTax) > nets;
}

struct SweptKept
{
    QString name;
    double qty = 0; // in thousandths, as sold less returned
};

} // namespace

TEST(SaleSweep, EveryDocumentAddsUpAndTheRestMovesNoPriceBeyondARounding)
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
    PaperMoves::Tally rests, beyondExcused;
    long nearlyCarried = 0;
    long documents = 0, refused = 0, notes = 0, partials = 0, taxApart = 0;
    for (int n = 0; n < histories; ++n) {
        QList<SellItem> lines;
        for (int i = 1 + pick(4); i > 0; --i) {
            const Unit &u = units[lines.size()];
            const int kind = pick(5);
            const double qty = kind == 0 ? (1 + pick(2)) / 1000.0
                               : kind == 1 ? 1 + pick(5)
                                           : (3 + pick(1998)) / 1000.0;
            SellItem line = SalesStore::line(u.item, u.unit, QString::fromLatin1(u.name), qty, 0);
            const double price = pick(4) ? cents(50, 12000) : cents(5, 100);
            line.setPriceWithTax(price, pick(2) ? 15 : 0);
            if (pick(3) == 0)
                line = line.discountedWithTax(Money::rounded(price * (1 + pick(20)) / 100));
            line.name = QStringLiteral("L%1").arg(lines.size());
            line.nameEn = line.name;
            lines.append(line);
        }
        const QString type = QString::fromLatin1(types[pick(4)]);
        Sell sale = type == QLatin1String("Delayed") ? s.customerSale(lines, QStringLiteral("125001"))
                                                     : SalesStore::sale(type, lines);
        sale.discount = SellItemList::totalDiscTaxInclusive(lines);
        const double total = Money::rounded(sale.total);
        if (total < 0.01)
            continue;
        sale.cash = type == QLatin1String("Cash") ? total : type == QLatin1String("Dual") ? Money::rounded(total / 2) : 0;
        sale.ePayment = type == QLatin1String("E-Payment") ? total
                        : type == QLatin1String("Dual")  ? Money::rounded(total - sale.cash)
                                                          : 0;
        std::optional<Sell> sold;
        consoleOf([&] { sold = s.sales().createSale(sale); });
        if (!sold) {
            ++refused;
            continue;
        }
        const std::string history = "sale " + sold->invoiceNo.toStdString() + " (" + type.toStdString() + ")";
        std::vector<Sell> stored = {*sold};
        std::vector<SweptKept> kept;
        for (const SellItem &line : sold->items)
            kept.push_back({line.name, line.qty});

        // Up to two partial returns and up to two notes, in a random order.
        std::vector<int> steps;
        for (int i = pick(3); i > 0; --i)
            steps.push_back(0);
        for (int i = pick(3); i > 0; --i)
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
                // A price move of one to two hundred cents (or a half-cent note), its tax at
                // the line's rate.
                note.price = pick(4) ? cents(1, 200) : 0.5;
                note.tax = soldLine.taxPerc() > 0 ? note.price * 0.15 : 0;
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

        for (const Sell &d : stored) {
            ++documents;
            faults.check(DocumentSupport::linesAddUp(d), "a document whose lines do not add up to it", [&] {
                return history + " " + d.type.toStdString() + " " + d.invoiceNo.toStdString() + ": lines "
                       + sweptPrecise(DocumentSupport::linesTotal(d)) + " / " + sweptPrecise(DocumentSupport::linesTax(d))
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
            if (d.type == QLatin1String("Return"))
                faults.check(Money::cents(sweptDiscount(d.items)) == Money::cents(std::abs(d.discount)),
                             "a return whose lines' discount is not its discount", [&] {
                                 return history + " " + d.invoiceNo.toStdString() + ": " + std::to_string(sweptDiscount(d.items))
                                        + " against " + std::to_string(d.discount);
                             });
        }
        const SaleRemains after(*sold, s.sales().getTransactionsByOriginalSale(*sold->id));
        faults.check(Money::cents(after.refundLeft()) == 0 && Money::cents(after.refunded()) == Money::cents(after.charged()),
                     "refunds that do not end at what was charged", [&] {
                         return history + ": charged " + std::to_string(after.charged()) + ", refunded "
                                + std::to_string(after.refunded());
                     });
        if (Money::cents(after.taxLeft()) != 0)
            ++taxApart;

        PaperMoves::Reach reach = PaperMoves::Reach::Untouched;
        bool far = false;
        for (const SellItem &back : last->items)
            for (const SellItem &was : before)
                if (was.name == back.name) {
                    reach = std::max(reach, PaperMoves::reachOf(sweptUnit(was), sweptUnit(back)));
                    far = far || PaperMoves::movedFar(sweptUnit(was), sweptUnit(back));
                }
        rests.add(reach, far);
        if (reach == PaperMoves::Reach::BeyondRounding) {
            // Excused only where a rounding of every line could not carry what was left.
            const double needValue = sweptNeed(double(SaleRemains::fineValue(before) / 1e9L), last->total);
            const double needTax = sweptNeed(SellItemList::totalTax(before), last->tax);
            const bool excused = sweptBeyondReach(before, needValue, needTax);
            if (excused)
                beyondExcused.add(reach);
            if (!excused)
                ++nearlyCarried;
            faults.check(excused || !far, "a rest that moved a unit price by 1 % or a rate by a point where a rounding of its lines could carry it", [&] {
                std::string text = history + ": left " + std::to_string(remains.refundLeft()) + ", need " + sweptPrecise(needValue) + " / tax " + sweptPrecise(needTax);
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
    std::cout << "sale histories " << histories << ": documents " << documents << ", partial returns " << partials
              << ", notes " << notes << ", refused steps " << refused << "; rests " << rests.text()
              << "; beyond, no line could carry it: " << beyondExcused.documents[3] << ", a rounding of the lines together could: " << nearlyCarried
              << "; tax left apart by a cent: " << taxApart << "\n";
    EXPECT_GT(documents, histories);
    faults.expectNone(int(documents));
}
