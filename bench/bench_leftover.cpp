// Times what the return of the rest of a long document stores, worked out from the
// document and what was stored against it (no store: the part of a return that runs
// before its write transaction opens): a sale of 500 lines priced 0.01 to 0.05 and on
// half cents at 15 %, in thousandths and whole units, after a partial return, a credit
// note and a debit note; a purchase of 500 such lines with a discount, after a partial
// return; and a sale of 15 discounted lines after notes. The sales' debit notes are at
// 0 %, as an older version (or another device) stored a note at a rate of its own, read
// as they stand.
// Besides the times, what the returns give back: a partial return of four tenths of what
// is left of each line, against what its units were paid (their share of the sale's and
// the notes' lines, worked out here: goal within half a cent), and the rounding line of
// each rest against its bound (half a cent a document and the named roundings of the
// lines).
//   bench_leftover [runs] [histories]   (5 runs of each of 3 histories by default; each
//   time is the median and the longest over all of them)
#include "bench_support.h"
#include "models/buy_item_list.h"
#include "models/sell_item_list.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/purchase_remains.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"

#include "utils/money.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <random>

namespace {

// A unit price from 0.01 to 0.05 in half cents.
double cheapPrice(std::mt19937 &random)
{
    return std::uniform_int_distribution<int>(2, 10)(random) / 200.0;
}

double quantity(std::mt19937 &random)
{
    return std::uniform_int_distribution<int>(0, 1)(random) ? std::uniform_int_distribution<int>(1, 5)(random)
                                                            : std::uniform_int_distribution<int>(1, 4999)(random) / 1000.0;
}

QString idOf(const char *kind, int i)
{
    return QStringLiteral("%1%2").arg(QString::fromLatin1(kind)).arg(i, 6, 10, QLatin1Char('0'));
}

// A cash sale or purchase with no lines yet.
template <typename Document> Document cashDocument(const char *id)
{
    Document document;
    document.id = QString::fromLatin1(id);
    document.type = QStringLiteral("Cash");
    document.createdAt = QDateTime::currentDateTime();
    return document;
}

// Line `i` of a sale or purchase: an item and unit of its own, `qty` units.
template <typename Line> Line numberedLine(int i, double qty)
{
    Line line;
    line.id = idOf("line", i);
    line.item = idOf("item", i);
    line.unit = idOf("unit", i);
    line.name = line.item;
    line.qty = qty;
    return line;
}

// A partial return's line: four tenths of the line (a thousandth at least), named by content.
template <typename Line> Line returnedPart(const Line &line)
{
    Line part = line;
    part.id.reset();
    part.qty = std::max(0.001, std::round(line.qty * 400) / 1000.0);
    return part;
}

void stampSale(Sell &document)
{
    const SellItemList::Header h = SellItemList::header(document.items);
    document.total = double(h.total) / 100.0;
    document.tax = double(h.tax) / 100.0;
    document.discount = double(h.discount) / 100.0;
}

// A sale of `count` lines, then a partial return, a credit note and a debit note.
std::pair<Sell, std::vector<Sell>> saleHistory(int count, bool discounted, unsigned seed)
{
    std::mt19937 random(seed);
    Sell sale = cashDocument<Sell>("sale");
    for (int i = 0; i < count; ++i) {
        SellItem line = numberedLine<SellItem>(i, quantity(random));
        line.price = discounted ? std::uniform_int_distribution<int>(100, 5000)(random) / 100.0 : cheapPrice(random);
        line.tax = line.price * 0.15;
        if (discounted)
            line.discount = std::uniform_int_distribution<int>(1, 50)(random) / 100.0;
        sale.items.append(line);
    }
    stampSale(sale);

    std::vector<Sell> earlier;
    Sell back;
    back.type = QStringLiteral("Return");
    Sell credit, debit;
    credit.type = QStringLiteral("CreditNote");
    debit.type = QStringLiteral("DebitNote");
    for (const SellItem &sold : sale.items) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(random);
        if (pick < 3) {
            back.items.append(returnedPart(sold));
        } else if (pick < 5) {
            // A credit at the line's rate; a debit at 0 %, as an older version stored it.
            SellItem line = sold;
            line.id.reset();
            line.discount = 0;
            line.price = pick == 3 ? 0.005 : 0.01;
            line.tax = pick == 3 ? line.price * 0.15 : 0;
            (pick == 3 ? credit : debit).items.append(line);
        }
    }
    stampSale(back);
    for (SellItem &line : back.items)
        line.qty = -line.qty;
    back.total = -back.total;
    back.tax = -back.tax;
    back.discount = -back.discount;
    stampSale(credit);
    stampSale(debit);
    earlier = {back, credit, debit};
    return {sale, earlier};
}

std::pair<Buy, std::vector<Buy>> purchaseHistory(int count, unsigned seed)
{
    std::mt19937 random(seed);
    Buy purchase = cashDocument<Buy>("purchase");
    for (int i = 0; i < count; ++i) {
        BuyItem line = numberedLine<BuyItem>(i, quantity(random));
        line.price = cheapPrice(random);
        line.tax = line.price * 0.15;
        purchase.items.append(line);
    }
    purchase.discount = std::round(BuyItemList::totalNet(purchase.items) * 3) / 100.0;
    const BuyItemList::Header h = BuyItemList::header(purchase.items, purchase.discount, purchase.type);
    purchase.total = h.total;
    purchase.tax = h.tax;
    purchase.discount = h.discount;

    Buy back;
    back.type = QStringLiteral("Return");
    back.createdAt = purchase.createdAt;
    for (const BuyItem &bought : purchase.items)
        if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
            back.items.append(returnedPart(bought));
    const BuyItemList::Header r = BuyItemList::header(back.items, purchase.discount / 3, back.type);
    back.total = -r.total;
    back.tax = -r.tax;
    back.discount = -r.discount;
    return {purchase, {back}};
}

template <typename Work> void timed(std::vector<double> &times, int runs, Work work)
{
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
}

void report(const QString &name, const std::vector<double> &times)
{
    Bench::figure(name + QStringLiteral("_median"), Bench::median(times), QStringLiteral("ms"));
    Bench::figure(name + QStringLiteral("_longest"), *std::max_element(times.begin(), times.end()), QStringLiteral("ms"));
}

// What the returns of the histories gave back, against what their units were paid and
// the bound of their rounding lines.
struct Given
{
    FineAmount::Fine partialApart = 0; // the largest, of amount or tax
    long partials = 0, partialsBeyond = 0;
    FineAmount::Fine restRounding = 0; // the largest rounding line of a rest
    FineAmount::Fine restBound = 0;    // its bound
    long rests = 0, restsBeyond = 0;

    void partial(const DocumentRemains::Refund &refund, FineAmount::Fine value, FineAmount::Fine tax)
    {
        const auto apart = [](Money::Cents cents, FineAmount::Fine exact) {
            const FineAmount::Fine d = FineAmount::ofCents(cents) - exact;
            return d < 0 ? -d : d;
        };
        const FineAmount::Fine off = std::max(apart(refund.value, value), apart(refund.tax, tax));
        partialApart = std::max(partialApart, off);
        ++partials;
        // Half a cent, and the billionths the shares and the lines' figures round off.
        partialsBeyond += off > FineAmount::kPerCent / 2 + 100 ? 1 : 0;
    }
    void rest(const DocumentRemains::Settlement &s)
    {
        for (const FineAmount::Fine f : {s.rounding.value, s.rounding.tax, s.rounding.discount})
            if ((f < 0 ? -f : f) >= restRounding) {
                restRounding = f < 0 ? -f : f;
                restBound = s.bound.value();
            }
        ++rests;
        restsBeyond += s.withinBound() ? 0 : 1;
    }
};

// A partial return of four tenths of what is left of each line of the sale, named by its
// id, against what those units were paid: their share of the sale's line and of each
// note's line that moved them, over the units kept when the note was made.
void returnPartOfSale(const Sell &sale, const std::vector<Sell> &earlier, Given &given)
{
    const SaleRemains remains(sale, earlier);
    QList<SellItem> asked;
    FineAmount::Fine value = 0, tax = 0;
    for (qsizetype i = 0; i < sale.items.size(); ++i) {
        const qint64 left = remains.lines()[size_t(i)].left();
        const qint64 part = left * 4 / 10;
        if (part <= 0)
            continue;
        SellItem line = sale.items[i];
        line.qty = FineAmount::quantity(part);
        asked.append(line);
        const SellItem::Figures f = sale.items[i].figures();
        value += FineAmount::share(f.value(), part, f.thousandths);
        tax += FineAmount::share(f.tax, part, f.thousandths);
        // The notes moved the units kept after the return before them.
        qint64 kept = f.thousandths;
        for (const Sell &d : earlier) {
            for (const SellItem &l : d.items) {
                if (l.item != sale.items[i].item)
                    continue;
                if (d.type == QLatin1String("Return")) {
                    kept -= FineAmount::thousandths(std::abs(l.qty));
                    continue;
                }
                const SellItem::Figures n = l.figures();
                const int sign = d.type == QLatin1String("CreditNote") ? -1 : 1;
                value += sign * FineAmount::share(n.value(), part, kept);
                tax += sign * FineAmount::share(n.tax, part, kept);
            }
        }
    }
    const SalesHelper::ReturnPlan plan = SalesHelper::planReturn(remains, asked, false);
    given.partial(plan.settlement.refund, value, tax);
}

// The same of a purchase: their net amount less their share of the purchase's discount,
// and their tax lowered as the discount lowered the purchase's.
void returnPartOfPurchase(const Buy &purchase, const std::vector<Buy> &earlier, Given &given)
{
    const PurchaseRemains remains(purchase, earlier);
    QList<BuyItem> asked;
    FineAmount::Fine whole = 0, net = 0, tax = 0;
    for (qsizetype i = 0; i < purchase.items.size(); ++i) {
        const BuyItem::Figures f = purchase.items[i].figures();
        whole += f.net;
        const qint64 part = remains.lines()[size_t(i)].left() * 4 / 10;
        if (part <= 0)
            continue;
        BuyItem line = purchase.items[i];
        line.qty = FineAmount::quantity(part);
        asked.append(line);
        net += FineAmount::share(f.net, part, f.thousandths);
        tax += FineAmount::share(f.tax, part, f.thousandths);
    }
    const FineAmount::Fine cut = std::min(FineAmount::ofCents(Money::cents(purchase.discount)), whole);
    const FineAmount::Fine paidTax = FineAmount::share(tax, whole - cut, whole);
    const PurchaseHelper::ReturnPlan plan = PurchaseHelper::planReturn(remains, asked, false);
    given.partial(plan.settlement.refund, net - FineAmount::share(cut, net, whole) + paidTax, paidTax);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int histories = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    std::vector<double> sales, purchases, discounted;
    Given given;
    for (int h = 0; h < histories; ++h) {
        const auto [sale, earlier] = saleHistory(500, false, 11 + 100 * h);
        timed(sales, runs, [&] {
            const SaleRemains remains(sale, earlier);
            given.rest(SalesHelper::planReturn(remains, {}, true).settlement);
        });
        returnPartOfSale(sale, earlier, given);
        const auto [purchase, returned] = purchaseHistory(500, 12 + 100 * h);
        timed(purchases, runs, [&] {
            const PurchaseRemains remains(purchase, returned);
            QList<BuyItem> rest;
            for (qsizetype i = 0; i < purchase.items.size(); ++i)
                if (remains.lines()[size_t(i)].left() > 0) {
                    BuyItem line = purchase.items[i];
                    line.qty = FineAmount::quantity(remains.lines()[size_t(i)].left());
                    rest.append(line);
                }
            given.rest(PurchaseHelper::planReturn(remains, rest, false).settlement);
        });
        returnPartOfPurchase(purchase, returned, given);
        const auto [discountedSale, notes] = saleHistory(15, true, 13 + 100 * h);
        timed(discounted, runs, [&] {
            const SaleRemains remains(discountedSale, notes);
            given.rest(SalesHelper::planReturn(remains, {}, true).settlement);
        });
        returnPartOfSale(discountedSale, notes, given);
    }
    report(QStringLiteral("sale_rest_of_500_lines"), sales);
    report(QStringLiteral("purchase_rest_of_500_lines"), purchases);
    report(QStringLiteral("discounted_sale_rest_of_15_lines"), discounted);
    const auto cents = [](FineAmount::Fine f) { return double(FineAmount::toLongDouble(f) / FineAmount::kPerCent); };
    Bench::figure(QStringLiteral("partial_return_apart_from_what_its_units_were_paid_largest"), cents(given.partialApart),
                  QStringLiteral("cents"));
    Bench::figure(QStringLiteral("partial_returns_beyond_half_a_cent"), double(given.partialsBeyond),
                  QStringLiteral("of ") + QString::number(given.partials));
    Bench::figure(QStringLiteral("rest_rounding_line_largest"), cents(given.restRounding), QStringLiteral("cents"));
    Bench::figure(QStringLiteral("rest_rounding_line_largest_bound"), cents(given.restBound), QStringLiteral("cents"));
    Bench::figure(QStringLiteral("rests_beyond_their_bound"), double(given.restsBeyond),
                  QStringLiteral("of ") + QString::number(given.rests));
    return 0;
}
