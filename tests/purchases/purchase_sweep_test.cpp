// Random histories of purchases, through the purchase helper on one store: a purchase
// of one to four lines (every payment type; untaxed lines and taxed ones, their tax typed
// as the net price × the rate so that it lands on half cents, as the purchase screen makes
// it when a price is typed over a line, or split from a price with tax; unit figures from
// 0.01 to 10^9; a thousandth or two of a unit, fractions and whole units; a discount on
// the purchase half the time), up to three partial returns, then the return of the rest.
// After each history:
// - every stored document's lines add up to its header, total and tax, each rounded once
//   from their exact sum (BuyItemList::header with the document's discount);
// - no return gives back more than the purchase charged and the returns before it left,
//   in amount or in tax, every cent; the returns give back exactly the purchase's total;
// - every stored quantity and stock movement, and the stock, is a whole number of
//   thousandths, and the stock after the return of the rest is what it was before the
//   purchase;
// - the return of the rest moves no printed unit price by more than 1 % nor a rate by more
//   than a point unless no settlement of its lines within that exists (an outside check of
//   every line moving together).
// SARVO_SWEEP_HISTORIES sets how many histories run, SARVO_SWEEP_SEED their seed (a few hundred by default).
#include "purchases_fixture.h"

#include "paper_moves.h"
#include "rest_checks.h"
#include "settle_oracle.h"

#include "models/buy_item_list.h"
#include "models/document_refusals.h"
#include "models/stock_movement.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/purchase_remains.h"
#include "utils/money.h"
#include "utils/tax.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <tuple>

namespace {

using RestChecks::sweepSeed;
using RestChecks::sweepSize;
using RestChecks::sweptPrecise;

PaperMoves::Unit sweptUnit(const BuyItem &line)
{
    return {std::abs(line.qty), line.price + line.tax, line.price, line.price, line.tax};
}

// A purchase's line of `qty` units at a unit figure: untaxed, taxed with its tax typed as
// the price × a rate (on half cents), or split from a price with tax.
BuyItem sweptBoughtLine(std::mt19937 &random, const QString &item, const QString &unit, const char *unitName, double qty)
{
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const double figure = RestChecks::randomUnitFigure(random);
    const int rateSteps = pick(3) ? 1500 : 500;
    double price = figure, tax = 0;
    switch (pick(3)) {
    case 0:
        break;
    case 1:
        tax = RestChecks::typedTax(figure, rateSteps);
        break;
    default:
        std::tie(price, tax) = splitTaxInclusive(figure, rateSteps / 100.0);
        break;
    }
    return PurchaseStore::line(item, unit, QString::fromLatin1(unitName), qty, price, tax);
}

} // namespace

TEST(PurchaseSweep, EveryDocumentAddsUpNoReturnGivesBackMoreAndTheStockComesBack)
{
    PurchaseStore s;
    const int histories = sweepSize(300);
    std::mt19937 random(sweepSeed(64003));
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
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
    long documents = 0, refusedPurchases = 0, refused = 0, partials = 0, taxShort = 0;
    for (int n = 0; n < histories; ++n) {
        QList<BuyItem> lines;
        for (int i = 1 + pick(4); i > 0; --i) {
            const Unit &u = units[lines.size()];
            const int kind = pick(5);
            const double qty = kind == 0 ? (1 + pick(2)) / 1000.0
                               : kind == 1 ? 1 + pick(5)
                                           : (3 + pick(1998)) / 1000.0;
            BuyItem line = sweptBoughtLine(random, u.item, u.unit, u.name, qty);
            line.name = QStringLiteral("L%1").arg(lines.size());
            line.nameEn = line.name;
            lines.append(line);
        }
        const QString type = QString::fromLatin1(types[pick(4)]);
        Buy purchase = s.purchase(type, lines);
        purchase.discount = pick(2) ? Money::rounded(BuyItemList::totalNet(lines) * (1 + pick(20)) / 100) : 0.0;
        const BuyItemList::Header header = BuyItemList::header(lines, purchase.discount, purchase.type);
        purchase.tax = header.tax;
        purchase.total = header.total;
        purchase.cash = header.cash;
        purchase.ePayment = header.ePayment;
        const std::vector<std::pair<QString, double>> stocksBefore = {{kWater, s.stock(kWater)}, {kJuice, s.stock(kJuice)}};
        std::optional<Buy> bought;
        consoleOf([&] { bought = s.purchases().createPurchase(purchase); });
        if (!bought) {
            // Lines worth less than half a cent after the discount: refused as a quantity of 0 is.
            faults.check(DocumentRefusals::comesToNothing(header.exact.total), "a purchase refused", [&] {
                return std::to_string(n) + " " + type.toStdString() + " of " + std::to_string(lines.size()) + " lines";
            });
            ++refusedPurchases;
            continue;
        }
        const std::string history = "purchase " + bought->invoiceNo.toStdString() + " (" + type.toStdString() + ")";
        std::vector<Buy> stored = {*bought};
        std::vector<double> kept;
        for (const BuyItem &line : bought->items)
            kept.push_back(line.qty);

        for (int step = pick(4); step > 0; --step) {
            QList<BuyItem> back;
            for (qsizetype i = 0; i < bought->items.size(); ++i) {
                const qint64 left = std::llround(kept[size_t(i)] * 1000);
                if (left < 2 || pick(2))
                    continue;
                BuyItem line = bought->items[i];
                line.id.reset();
                line.qty = (1 + pick(int(left) - 1)) / 1000.0;
                back.append(line);
            }
            if (back.isEmpty())
                continue;
            std::optional<Buy> done;
            consoleOf([&] { done = s.purchases().processReturn(false, *bought->id, QStringLiteral("part"), back, clerk, clerkName); });
            if (!done) {
                ++refused;
                continue;
            }
            ++partials;
            stored.push_back(*done);
            for (const BuyItem &line : back)
                for (qsizetype i = 0; i < bought->items.size(); ++i)
                    if (bought->items[i].name == line.name)
                        kept[size_t(i)] = std::round((kept[size_t(i)] - line.qty) * 1000) / 1000;
        }

        QList<BuyItem> before;
        for (qsizetype i = 0; i < bought->items.size(); ++i)
            if (kept[size_t(i)] > 0) {
                BuyItem line = bought->items[i];
                line.id.reset();
                line.qty = kept[size_t(i)];
                before.append(line);
            }
        if (before.isEmpty())
            continue;
        const PurchaseRemains remains(*bought, s.purchases().getTransactionsByOriginalPurchase(*bought->id));
        const std::vector<LeftoverCents::Line> asked = PurchaseRemains::settlementLines(before);
        const LeftoverCents::Target target = remains.settlementTarget(asked, true);
        // The whole purchase at once where nothing came back yet, now and then.
        const bool whole = stored.size() == 1 && pick(2);
        std::optional<Buy> last;
        const std::string console = consoleOf([&] {
            last = s.purchases().processReturn(whole, *bought->id, QStringLiteral("rest"), whole ? QList<BuyItem>() : before,
                                               clerk, clerkName);
        });
        faults.check(last.has_value(), "a return of the rest refused", [&] { return history + ": " + console; });
        if (!last)
            continue;
        stored.push_back(*last);

        std::vector<RestChecks::Moved> moved;
        for (const Buy &d : stored) {
            ++documents;
            moved.push_back({d.type.toStdString() + " " + d.invoiceNo.toStdString() + (&d == &stored.back() ? " (the rest)" : ""),
                             Money::cents(d.total), Money::cents(d.tax)});
            faults.check(DocumentSupport::linesAddUp(d), "a document whose lines do not add up to it", [&] {
                return history + " " + d.type.toStdString() + " " + d.invoiceNo.toStdString() + ": lines "
                       + FineAmount::text(DocumentSupport::linesTotal(d)) + " / " + FineAmount::text(DocumentSupport::linesTax(d))
                       + ", header " + std::to_string(d.total) + " / " + std::to_string(d.tax);
            });
            for (const BuyItem &l : d.items)
                RestChecks::checkThousandths(faults, history + " " + d.type.toStdString() + " line " + l.name.toStdString(), l.qty);
        }
        RestChecks::checkRefunds(faults, history, moved);
        Money::Cents back = 0, backTax = 0;
        for (size_t i = 1; i < stored.size(); ++i) {
            back += Money::cents(std::abs(stored[i].total));
            backTax += Money::cents(std::abs(stored[i].tax));
        }
        faults.check(back == Money::cents(bought->total), "returns that do not give back what the purchase charged", [&] {
            return history + ": " + std::to_string(bought->total) + " given back as " + std::to_string(back / 100.0);
        });
        // Less tax given back than was charged: no line of the rest could carry the tax left
        // (none of them taxed); it gives back what its lines carry, never more than was left.
        if (backTax != Money::cents(bought->tax))
            ++taxShort;
        RestChecks::checkStocksCameBack(faults, history, stocksBefore, [&](const QString &item) { return s.stock(item); });

        PaperMoves::Reach reach = PaperMoves::Reach::Untouched;
        bool far = false;
        for (const BuyItem &line : last->items)
            for (const BuyItem &was : before)
                if (was.name == line.name) {
                    reach = std::max(reach, PaperMoves::reachOf(sweptUnit(was), sweptUnit(line)));
                    far = far || !LeftoverCents::changeOf(PurchaseRemains::settlementLines({was})[0],
                                                          PurchaseRemains::settlementLines({line})[0]).withinRule;
                }
        rests.add(reach, far);
        if (far) {
            // Moved by more than a point or 1 %: only where no settlement within the rule
            // exists (an outside check over every line together, for up to six lines).
            ++beyondRule;
            if (before.size() > 6)
                ++beyondUnchecked;
            const bool needless = before.size() <= 6 && SettleOracle::withinRuleExists(asked, target);
            faults.check(!needless, "a rest that moved a unit price by 1 % or a rate by a point where a settlement within them exists", [&] {
                std::string text = history + ": total " + std::to_string(last->total) + " tax " + std::to_string(last->tax) + " discount " + std::to_string(last->discount);
                for (const BuyItem &line : last->items)
                    text += "\n  " + line.name.toStdString() + " qty " + sweptPrecise(line.qty) + " price "
                            + sweptPrecise(line.price) + " tax " + sweptPrecise(line.tax);
                for (const BuyItem &line : before)
                    text += "\n  was " + line.name.toStdString() + " qty " + sweptPrecise(line.qty) + " price "
                            + sweptPrecise(line.price) + " tax " + sweptPrecise(line.tax);
                return text;
            });
        }
    }
    for (const StockMovement &m : s.movements())
        RestChecks::checkThousandths(faults, "stock movement " + m.reference.value_or(QString()).toStdString(), m.quantity);
    std::cout << "purchase histories " << histories << ": documents " << documents
              << ", purchases refused (worth under half a cent) " << refusedPurchases << ", partial returns " << partials
              << ", refused steps " << refused << "; rests " << rests.text() << "; moved beyond a point or 1 %: " << beyondRule
              << " (no settlement within it exists; of more than six lines, unchecked: " << beyondUnchecked << ")"
              << "; tax given back short of what was charged: " << taxShort << "\n";
    EXPECT_GT(documents, histories);
    faults.expectNone(int(documents));
}
