// Random histories of purchases, through the purchase helper on one store. A short
// history: a purchase of one to four lines (every payment type; untaxed lines and taxed
// ones, their tax typed as the net price × the rate so that it lands on half cents, as the
// purchase screen makes it when a price is typed over a line, or split from a price with
// tax; unit figures from 0.01 to 10^9; a thousandth or two of a unit, fractions and whole
// units; now and then a line of the product of the line before at another price; a
// discount on the purchase half the time), up to three partial returns, then the return of
// the rest (the whole purchase at once now and then where nothing came back yet; lines
// named by id where a product has two, as the return dialog names them). A long history:
// a purchase of 200 to 500 lines priced 0.01 to 0.05 in half cents with a discount,
// partial returns of many lines, then the rest. On every document stored:
// - its lines add up to its header in total and tax (BuyItemList::exactHeader with the
//   document's discount, each figure rounded once), its rounding line among them;
// - a return's lines are the bought lines it takes, each with exactly the unit price and
//   tax they were bought at (PurchaseRemains::boughtLine), and the quantities asked;
// - a partial return gives back what its units were paid (their share of the purchase's
//   figures, its discount and the tax it lowered, worked out here), within half a cent;
// - at most one rounding line, of quantity 1, whole cents, within half a cent for each
//   document of the history and the document itself and the named roundings of their
//   lines and of the returns' shares of the discount, counted here as the documents are
//   stored (RoundingLine::Bound);
// - no return gives back more than the purchase charged and the returns before it left,
//   in amount, tax and discount, every cent; once the rest is back, the returns come to
//   exactly the purchase's total, tax and discount;
// - every stored quantity and stock movement, and the stock, is a whole number of
//   thousandths, and the stock after the return of the rest is what it was before.
// The return of the rest is also worked out outside the store (PurchaseHelper::planReturn,
// as the helper does before its write transaction opens): it stores what it planned, and
// the summary line gives the longest and the median time it took (figures only: the
// benchmark bench_leftover holds them), the partial returns against what their units were
// paid and the largest rounding line.
// SARVO_SWEEP_HISTORIES sets how many short histories run (300 by default), and
// SARVO_SWEEP_LONG_HISTORIES (else SARVO_SWEEP_HISTORIES) how many long ones (3),
// SARVO_SWEEP_SEED their seed.
#include "purchases_fixture.h"

#include "rest_checks.h"

#include "models/buy_item_list.h"
#include "models/document_refusals.h"
#include "models/rounding_line.h"
#include "models/stock_movement.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/purchase_remains.h"
#include "utils/money.h"
#include "utils/tax.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <tuple>

namespace {

using RestChecks::sweptPrecise;

std::string boughtLineText(const BuyItem &l)
{
    return l.name.toStdString() + (l.kind() == LineKind::Rounding ? " (rounding)" : "") + " qty " + sweptPrecise(l.qty) + " price "
           + sweptPrecise(l.price) + " tax " + sweptPrecise(l.tax);
}

std::string purchaseDocumentText(const Buy &d)
{
    return RestChecks::documentText(d, boughtLineText);
}

// The returns of a purchase in the order they were stored (the helper gives them newest
// first).
std::vector<Buy> storedReturns(PurchaseStore &s, const Buy &bought)
{
    std::vector<Buy> out = s.svc().rows().purchases().against(*bought.id);
    std::reverse(out.begin(), out.end());
    std::stable_sort(out.begin(), out.end(), [](const Buy &a, const Buy &b) { return a.createdAt < b.createdAt; });
    return out;
}

std::string purchaseHistoryText(PurchaseStore &s, const Buy &bought)
{
    std::string text = "\n  " + purchaseDocumentText(bought);
    for (const Buy &d : storedReturns(s, bought))
        text += "\n  " + purchaseDocumentText(d);
    return text;
}

// What a purchase document's rounding line carries: its price is the net, its tax the tax.
RoundingLine::Differences purchaseRounding(const BuyItem &line)
{
    const BuyItem::Figures f = line.figures();
    return {f.value(), f.tax, 0};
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

// A line's content as a return finds it: its item, unit, names, unit price and tax,
// exactly.
std::string boughtContent(const BuyItem &l)
{
    char figures[60];
    std::snprintf(figures, sizeof figures, " %.17g %.17g", l.price, l.tax);
    return l.item.toStdString() + " " + l.unit.toStdString() + " " + l.name.toStdString() + figures;
}

struct BoughtUnit
{
    const QString &item, &unit;
    const char *name;
};
const BoughtUnit kBoughtUnits[] = {{kWater, kBottle, "Bottle"}, {kWater, kBox, "Box"}, {kJuice, kCan, "Can"}};
const char *const kBoughtTypes[] = {"Cash", "E-Payment", "Dual", "Delayed"};

// Stores the documents of purchase histories through the helper and checks each one it
// stores against the documents stored before it.
class PurchaseSweeper
{
public:
    PurchaseSweeper(PurchaseStore &s, RestChecks::Faults &faults) : m_s(s), m_faults(faults) {}

    // The purchase of the lines with a discount of `percent` of their net amount (to the
    // cent), its header as the purchase entry makes it; none where it is refused.
    std::optional<Buy> buy(const QList<BuyItem> &lines, const QString &type, int percent)
    {
        return buyAt(lines, type, percent > 0 ? Money::rounded(BuyItemList::totalNet(lines) * percent / 100) : 0.0);
    }

    // The same with a discount of so much.
    std::optional<Buy> buyAt(const QList<BuyItem> &lines, const QString &type, double discount)
    {
        Buy purchase = m_s.purchase(type, lines);
        purchase.discount = discount;
        const BuyItemList::Header header = BuyItemList::header(lines, purchase.discount, purchase.type);
        purchase.tax = header.tax;
        purchase.total = header.total;
        purchase.cash = header.cash;
        purchase.ePayment = header.ePayment;
        std::optional<Buy> bought;
        const std::string said = consoleOf([&] { bought = m_s.purchases().createPurchase(purchase); });
        if (!bought) {
            // Lines worth less than half a cent after the discount: refused as a quantity of 0 is.
            m_faults.check(DocumentRefusals::comesToNothing(header.exact.total), "a purchase refused",
                           [&] { return type.toStdString() + " of " + std::to_string(lines.size()) + " lines: " + said; });
            ++refusedPurchases;
            return std::nullopt;
        }
        const QList<BuyItem> boughtLines = bought->lines();
        m_faults.check(std::none_of(boughtLines.begin(), boughtLines.end(),
                                    [](const BuyItem &l) { return l.kind() == LineKind::Rounding; }),
                       "a purchase with a rounding line", [&] { return purchaseDocumentText(*bought); });
        m_bound = {};
        RestChecks::countDocument(m_bound, bought->items, noRate);
        m_shares = 0;
        return bought;
    }

    // So many thousandths of a bought line (its index), or of each.
    using Asked = std::map<qsizetype, qint64>;

    // A return of so many thousandths of bought lines; whether it was stored. A line is
    // named by its content, or by its id (as the return dialog names it) where another
    // line of the purchase is the same product.
    bool returnPart(const Buy &bought, const Asked &asked)
    {
        return storeReturn(bought, false, RestChecks::linesAsked(bought, asked), asked, false).has_value();
    }

    // The return of the rest, named line by line (or the whole purchase where nothing
    // came back yet, `whole`): worked out first outside the store (timed), then stored.
    std::optional<Buy> returnRest(const Buy &bought, bool whole)
    {
        const std::vector<Buy> earlier = storedReturns(m_s, bought);
        QList<BuyItem> named;
        Asked left;
        {
            const PurchaseRemains remains(bought, earlier);
            whole = whole && !remains.returnedBefore();
            for (size_t i = 0; i < remains.lines().size(); ++i)
                if (const qint64 l = remains.lines()[i].left(); l > 0) {
                    left[qsizetype(i)] = l;
                    named.append(remains.boughtLine(qsizetype(i), FineAmount::quantity(l)));
                    if (RestChecks::sharesItsProduct(bought, qsizetype(i)))
                        named.back().id = bought.items[qsizetype(i)].id;
                }
        }
        if (left.empty())
            return std::nullopt;
        QElapsedTimer clock;
        clock.start();
        const PurchaseRemains remains(bought, earlier);
        const PurchaseHelper::ReturnPlan plan = PurchaseHelper::planReturn(remains, whole ? QList<BuyItem>() : named, whole);
        planTimes.add(double(clock.nsecsElapsed()) / 1e6);
        const std::optional<Buy> rest = storeReturn(bought, whole, whole ? QList<BuyItem>() : named, left, true);
        if (!rest)
            return std::nullopt;
        RestChecks::checkRestAsPlanned(m_faults, "purchase " + bought.invoiceNo.toStdString(), plan, *rest,
                                       purchaseDocumentText);
        if (rest->rounding)
            ++restsWithRounding;
        ++rests;
        return rest;
    }

    // Every document of the history as stored: its lines add up to its header, its
    // quantities are whole thousandths; the returns within what was charged (ending at
    // it once the rest came back) and the stock as before the purchase.
    void close(const Buy &bought, bool ended, const std::vector<std::pair<QString, double>> &stocksBefore)
    {
        const std::string history = "purchase " + bought.invoiceNo.toStdString() + " (" + bought.type.toStdString() + ")";
        std::vector<Buy> stored = {bought};
        for (const Buy &d : storedReturns(m_s, bought))
            stored.push_back(d);
        std::vector<RestChecks::Moved> moved;
        for (const Buy &d : stored) {
            ++documents;
            const bool refund = d.type == QLatin1String("Return");
            moved.push_back({d.type.toStdString() + " " + d.invoiceNo.toStdString(), refund, Money::cents(d.total),
                             Money::cents(d.tax), Money::cents(d.discount)});
            const std::string kind = RestChecks::linesMissKind(
                {{"total", FineAmount::cents(DocumentSupport::linesTotal(d)), Money::cents(d.total)},
                 {"tax", FineAmount::cents(DocumentSupport::linesTax(d)), Money::cents(d.tax)}});
            m_faults.check(DocumentSupport::linesAddUp(d), kind, [&] {
                return history + " " + d.invoiceNo.toStdString() + ": lines "
                       + FineAmount::text(DocumentSupport::linesTotal(d)) + " / "
                       + FineAmount::text(DocumentSupport::linesTax(d)) + purchaseHistoryText(m_s, bought);
            });
            for (const BuyItem &l : d.items)
                RestChecks::checkThousandths(m_faults, history + " " + d.type.toStdString() + " line " + l.name.toStdString(), l.qty);
        }
        RestChecks::checkRefunds(m_faults, history, moved, ended);
        if (!ended)
            return;
        const PurchaseRemains after(bought, storedReturns(m_s, bought));
        RestChecks::checkEnded(m_faults, history, after.anythingLeft(), stocksBefore,
                               [&](const QString &item) { return m_s.stock(item); });
    }

    std::string summary() const
    {
        return "documents " + std::to_string(documents) + ", purchases refused (worth under half a cent) "
               + std::to_string(refusedPurchases) + ", partial returns " + std::to_string(partials) + ", refused steps "
               + std::to_string(refusals.count()) + " (" + refusals.text() + "); rests " + std::to_string(rests)
               + ", with a rounding line " + std::to_string(restsWithRounding) + ", largest rounding line "
               + Money::text(largestRounding).toStdString() + " (rests: " + Money::text(largestRestRounding).toStdString()
               + ", its bound " + FineAmount::text(largestRestBound) + "), refused as beyond the bound "
               + std::to_string(beyondBound) + ", rests refused " + std::to_string(restRefusals.count()) + " ("
               + restRefusals.text() + "); " + paid.text() + "; rest planning " + planTimes.text();
    }

    long documents = 0, refusedPurchases = 0, partials = 0, rests = 0, restsWithRounding = 0, beyondBound = 0;
    Money::Cents largestRounding = 0, largestRestRounding = 0;
    FineAmount::Fine largestRestBound = 0;
    RestChecks::Refusals refusals, restRefusals;
    RestChecks::PlanTimes planTimes;
    RestChecks::PaidShares paid;

private:
    static int noRate(const BuyItem &) { return 0; }

    // What so many thousandths of bought lines were paid, exactly: their net amount less
    // their share of the purchase's discount (the part of its net amount they are), and
    // their tax lowered by the discount as the purchase's was.
    void checkPaid(const Buy &bought, const Buy &back, const Asked &asked)
    {
        FineAmount::Fine whole = 0, net = 0, tax = 0;
        RoundingLine::Bound slack;
        for (const BuyItem &line : bought.items)
            whole += line.figures().net;
        for (const auto &[i, qty] : asked) {
            const BuyItem::Figures f = bought.items[i].figures();
            net += FineAmount::share(f.net, qty, f.thousandths);
            tax += FineAmount::share(f.tax, qty, f.thousandths);
            slack.addLine(0);
        }
        for (qsizetype i = 0; i < back.items.size(); ++i)
            slack.addLine(0);
        const FineAmount::Fine cut = std::min(FineAmount::ofCents(Money::cents(bought.discount)), whole);
        const FineAmount::Fine share = whole > 0 ? FineAmount::share(cut, net, whole) : 0;
        const FineAmount::Fine paidTax = whole > 0 && cut != 0 ? FineAmount::share(tax, whole - cut, whole) : tax;
        // What the purchase charged less what the returns before this one gave back, by
        // their stored headers.
        RestChecks::PaidShares::Figures left{Money::cents(bought.total), Money::cents(bought.tax)};
        for (const Buy &d : storedReturns(m_s, bought))
            if (d.id != back.id) {
                left.value -= std::llabs(Money::cents(d.total));
                left.tax -= std::llabs(Money::cents(d.tax));
            }
        paid.check(m_faults, "purchase " + bought.invoiceNo.toStdString() + " return " + back.invoiceNo.toStdString(),
                   {Money::cents(-back.total), Money::cents(-back.tax)}, left, net - share + paidTax, paidTax,
                   slack.namedValue, [&] { return purchaseHistoryText(m_s, bought); });
    }

    // A return of `lines` (or of the whole purchase): each stored line is the bought line
    // of its name with the quantity `asked` (thousandths, by name) and the figures it was
    // bought at.
    std::optional<Buy> storeReturn(const Buy &bought, bool whole, const QList<BuyItem> &lines,
                                   const Asked &asked, bool isRest)
    {
        const PurchaseRemains before(bought, storedReturns(m_s, bought));
        std::optional<Buy> back;
        const std::string said = consoleOf([&] {
            back = m_s.purchases().processReturn(whole, *bought.id, QStringLiteral("sweep"), lines, QStringLiteral("clerk"),
                                                 QStringLiteral("Clerk"));
        });
        if (!back) {
            refused(said, bought, isRest ? "the rest" : "a partial return", isRest ? restRefusals : refusals);
            if (isRest)
                m_faults.check(false, "a return of the rest refused", [&] {
                    return "purchase " + bought.invoiceNo.toStdString() + ": " + said + purchaseHistoryText(m_s, bought);
                });
            return std::nullopt;
        }
        if (!isRest)
            ++partials;
        const std::string name = "purchase " + bought.invoiceNo.toStdString() + " return " + back->invoiceNo.toStdString()
                                 + (isRest ? " (the rest)" : "");
        std::map<std::string, qint64> expected, taken;
        for (const auto &[i, qty] : asked)
            expected[boughtContent(before.boughtLine(i, 1))] += qty;
        for (const BuyItem &line : back->items) {
            taken[boughtContent(line)] += std::llabs(FineAmount::thousandths(line.qty));
            std::string was;
            bool found = false;
            for (qsizetype i = 0; i < bought.items.size(); ++i) {
                if (bought.items[i].name != line.name)
                    continue;
                const BuyItem unit = before.boughtLine(i, 1);
                was += " " + boughtLineText(unit);
                found = found || (unit.item == line.item && unit.unit == line.unit && unit.price == line.price && unit.tax == line.tax);
            }
            m_faults.check(found, "a returned line with figures other than the bought line's", [&] {
                return name + ": stored " + boughtLineText(line) + ", bought:" + was + purchaseHistoryText(m_s, bought);
            });
        }
        RestChecks::checkQuantitiesAsked(m_faults, name, expected, taken, [&] { return purchaseHistoryText(m_s, bought); });
        if (!isRest)
            checkPaid(bought, *back, asked);
        // The bound: the history's documents and this one, their lines, and each return's
        // share of the discount to the cent (this one's, where it takes a share) at what
        // its own lines come to.
        RoundingLine::Bound bound = RestChecks::withDocument(m_bound, back->items, noRate);
        const bool takesShare = !isRest && Money::cents(bought.discount) != 0;
        if (Money::cents(bought.discount) != 0) {
            FineAmount::Fine net = 0, tax = 0;
            for (const BuyItem &line : back->items) {
                const BuyItem::Figures f = line.figures();
                net += f.net < 0 ? -f.net : f.net;
                tax += f.tax < 0 ? -f.tax : f.tax;
            }
            for (int share = m_shares + (takesShare ? 1 : 0); share > 0; --share)
                bound.addDiscountShare(net, tax);
        }
        const Money::Cents largest = RestChecks::checkRoundingLines(m_faults, name, back->lines(), 1, bound, purchaseRounding);
        largestRounding = std::max(largestRounding, largest);
        if (isRest && largest >= largestRestRounding) {
            largestRestRounding = largest;
            largestRestBound = bound.value();
        }
        m_bound = RestChecks::withDocument(m_bound, back->items, noRate);
        if (Money::cents(back->discount) != 0)
            ++m_shares;
        return back;
    }

    // A refused step: counted by what it said. A refusal for a rounding beyond its bound
    // is a fault of the stored documents, and so is a return refused as beyond the
    // purchase, unless it was refused for what it asks too.
    void refused(const std::string &said, const Buy &bought, const char *what, RestChecks::Refusals &into)
    {
        into.add(said);
        if (!RestChecks::refusedAsBeyond(said, "would exceed original purchase"))
            return;
        ++beyondBound;
        m_faults.check(false, "a return refused as beyond its bound or what is left", [&] {
            return "purchase " + bought.invoiceNo.toStdString() + ", " + what + ": " + said + purchaseHistoryText(m_s, bought);
        });
    }

    PurchaseStore &m_s;
    RestChecks::Faults &m_faults;
    // The bound of the history so far, counted from outside, and the returns that took a
    // share of the purchase's discount.
    RoundingLine::Bound m_bound;
    int m_shares = 0;
};

std::vector<std::pair<QString, double>> boughtStocks(PurchaseStore &s)
{
    return {{kWater, s.stock(kWater)}, {kJuice, s.stock(kJuice)}};
}

// Up to `most` partial returns of the history's lines, each taking part of what is left
// of a line one time in `oneIn`.
template <typename Pick>
void returnParts(PurchaseSweeper &sweep, const Buy &bought, std::vector<qint64> &kept, int most, int oneIn, Pick pick)
{
    for (int step = most; step > 0; --step)
        RestChecks::returnOnePart(sweep, bought, kept, pick, [&] { return pick(oneIn) == 0; });
}

// A store and a sweeper checking what it stores into its faults.
class PurchaseSweep : public ::testing::Test
{
protected:
    PurchaseStore s;
    RestChecks::Faults faults;
    PurchaseSweeper sweep{s, faults};
};

} // namespace

TEST_F(PurchaseSweep, EveryDocumentAddsUpNoReturnGivesBackMoreAndTheStockComesBack)
{
    const int histories = RestChecks::sweepSize(300);
    std::mt19937 random(RestChecks::sweepSeed(64003));
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    for (int n = 0; n < histories; ++n) {
        QList<BuyItem> lines;
        for (int i = 1 + pick(4); i > 0; --i) {
            const BoughtUnit &u = kBoughtUnits[std::min<qsizetype>(lines.size(), 2)];
            const int kind = pick(5);
            const double qty = kind == 0 ? (1 + pick(2)) / 1000.0 : kind == 1 ? 1 + pick(5) : (3 + pick(1998)) / 1000.0;
            BuyItem line = sweptBoughtLine(random, u.item, u.unit, u.name, qty);
            line.name = QStringLiteral("L%1").arg(lines.size());
            line.nameEn = line.name;
            if (!lines.isEmpty() && pick(4) == 0) {
                // The product of the line before at another price and tax.
                const BuyItem &before = lines.back();
                line.item = before.item;
                line.unit = before.unit;
                line.unitName = before.unitName;
                line.name = before.name;
                line.nameEn = before.nameEn;
            }
            lines.append(line);
        }
        const std::vector<std::pair<QString, double>> stocksBefore = boughtStocks(s);
        const QString type = QString::fromLatin1(kBoughtTypes[pick(4)]);
        const std::optional<Buy> bought = sweep.buy(lines, type, pick(2) ? 1 + pick(20) : 0);
        if (!bought)
            continue;
        std::vector<qint64> kept = RestChecks::thousandthsOf(*bought);
        returnParts(sweep, *bought, kept, pick(4), 2, pick);
        const std::optional<Buy> rest = sweep.returnRest(*bought, pick(2));
        sweep.close(*bought, rest.has_value(), stocksBefore);
    }
    RestChecks::checkMovements(faults, s.movements());
    std::cout << "purchase histories " << histories << ": " << sweep.summary() << "\n";
    EXPECT_GT(sweep.documents, histories);
    faults.expectNone(sweep.documents);
}

// Found by the sweep: 0.779 of a unit at 0.07 with 15 % tax (0.05, tax 0.01), then
// returns of 0.402 (0.03, no tax) and 0.305 (0.02, no tax): the amount is all back and the
// cent of tax is not. The rest (0.072) gives back exactly that, 0.00 and a tax of 0.01,
// its rounding line carrying the difference: a return whose total is 0.00 is still a
// return, and its lines add up to it.
TEST_F(PurchaseSweep, TheRestThatGivesBackOnlyTaxAddsUp)
{
    const auto [price, tax] = splitTaxInclusive(0.07, 15);
    const std::optional<Buy> bought =
        sweep.buy({PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 0.779, price, tax)}, QStringLiteral("E-Payment"), 0);
    ASSERT_TRUE(bought);
    ASSERT_EQ(bought->total, 0.05);
    ASSERT_EQ(bought->tax, 0.01);
    ASSERT_TRUE(sweep.returnPart(*bought, {{0, 402}}));
    ASSERT_TRUE(sweep.returnPart(*bought, {{0, 305}}));
    const std::optional<Buy> rest = sweep.returnRest(*bought, false);
    ASSERT_TRUE(rest);
    EXPECT_EQ(Money::cents(rest->total), 0);
    EXPECT_EQ(Money::cents(rest->tax), -1);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*rest)) << FineAmount::text(DocumentSupport::linesTotal(*rest)) << " / "
                                                    << FineAmount::text(DocumentSupport::linesTax(*rest));
    sweep.close(*bought, true, {});
    faults.expectNone(sweep.documents);
}

// Found by the sweep: 0.002 of a unit at 5.00 (0.01), one thousandth back (0.005, a cent
// by the one rounding: the whole purchase). The rest's thousandth comes to exactly half a
// cent while nothing is left: it gives back 0.00, and its lines, its rounding line among
// them, add up to that.
TEST_F(PurchaseSweep, TheRestOfHalfACentWhenNothingIsLeftAddsUp)
{
    const std::optional<Buy> bought =
        sweep.buy({PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 0.002, 5)}, QStringLiteral("Cash"), 0);
    ASSERT_TRUE(bought);
    ASSERT_EQ(bought->total, 0.01);
    ASSERT_TRUE(sweep.returnPart(*bought, {{0, 1}}));
    const std::optional<Buy> rest = sweep.returnRest(*bought, false);
    ASSERT_TRUE(rest);
    EXPECT_EQ(Money::cents(rest->total), 0);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*rest)) << FineAmount::text(DocumentSupport::linesTotal(*rest));
    sweep.close(*bought, true, {});
    faults.expectNone(sweep.documents);
}

// Found by the sweep: 1.146 at 0.03 + 0.0045 and 0.6 at 0.76 with a discount of 0.07
// (0.42); 0.475 and 0.579 back (0.40, a discount of 0.06), which leaves 0.02 and 0.01 of
// the discount. A return of 0.574 and 0.020 (not all that is left) takes a discount share
// of 0.0046, 0.00 to the cent, and comes to 0.035: it gives back the 0.02 left, its
// rounding line carrying the rest, and is not refused for the cents its share rounds off.
TEST_F(PurchaseSweep, APartialReturnWhoseDiscountShareRoundsAwayIsCappedNotRefused)
{
    QList<BuyItem> lines = {PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1.146, 0.03, 0.0045),
                            PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 0.6, 0.76)};
    lines[0].name = lines[0].nameEn.emplace(QStringLiteral("L0"));
    lines[1].name = lines[1].nameEn.emplace(QStringLiteral("L1"));
    const std::optional<Buy> bought = sweep.buyAt(lines, QStringLiteral("E-Payment"), 0.07);
    ASSERT_TRUE(bought);
    ASSERT_EQ(bought->total, 0.42);
    ASSERT_TRUE(sweep.returnPart(*bought, {{0, 475}, {1, 579}}));
    EXPECT_TRUE(sweep.returnPart(*bought, {{0, 574}, {1, 20}}));
    sweep.returnRest(*bought, false);
    sweep.close(*bought, true, {});
    faults.expectNone(sweep.documents);
}

// Long purchases of small prices: 200 to 500 lines at 0.01 to 0.05 in half cents,
// untaxed or at 15 % on half cents, in thousandths and whole units, with a discount on
// the purchase; partial returns of many lines first, then the rest.
TEST_F(PurchaseSweep, LongDocumentsOfSmallPricesEndExactlyLineByLine)
{
    const int histories = RestChecks::longSweepSize(3);
    std::mt19937 random(RestChecks::sweepSeed(64013));
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    for (int n = 0; n < histories; ++n) {
        QList<BuyItem> lines;
        for (int i = 200 + pick(301); i > 0; --i) {
            const BoughtUnit &u = kBoughtUnits[pick(3)];
            const double qty = pick(2) ? 1 + pick(5) : (1 + pick(4999)) / 1000.0;
            const double price = (2 + pick(9)) / 200.0;
            BuyItem line = PurchaseStore::line(u.item, u.unit, QString::fromLatin1(u.name), qty, price,
                                               pick(2) ? RestChecks::typedTax(price, 1500) : 0);
            line.name = QStringLiteral("L%1").arg(lines.size());
            line.nameEn = line.name;
            lines.append(line);
        }
        const std::vector<std::pair<QString, double>> stocksBefore = boughtStocks(s);
        const std::optional<Buy> bought = sweep.buy(lines, QString::fromLatin1(kBoughtTypes[pick(4)]), pick(4) ? 1 + pick(20) : 0);
        if (!bought)
            continue;
        std::vector<qint64> kept = RestChecks::thousandthsOf(*bought);
        returnParts(sweep, *bought, kept, 1 + pick(3), 3, pick);
        const std::optional<Buy> rest = sweep.returnRest(*bought, pick(2));
        sweep.close(*bought, rest.has_value(), stocksBefore);
    }
    RestChecks::checkMovements(faults, s.movements());
    std::cout << "long purchase histories " << histories << ": " << sweep.summary() << "\n";
    EXPECT_GE(sweep.rests, histories);
    faults.expectNone(sweep.documents);
}
