// Random histories of one sale at a time, on fixed seeds: a sale of each payment type,
// then credit notes, debit notes, partial and whole returns in any order, each kept
// or refused by the sales helper as it sees fit. Whatever the helper accepts:
// - returns and credit notes never refund more than the sale and its debit notes
//   charged (to the cent), and a refusal changes nothing;
// - every balance is what the vouchers give, and every stock what its movements give;
// - once everything is back (a whole return, or returns of every unit), the drawer,
//   the e-payment account, what customers owe and the stock are where they were
//   before the sale, and sales less sales returns is too.
#include "sales_fixture.h"

#include "models/account.h"
#include "services/helpers/sales_helper.h"

#include <QHash>
#include <cmath>
#include <map>
#include <random>
#include <utility>

namespace {

const QString kHistoryClerk = QStringLiteral("clerk");
const QString kHistoryClerkName = QStringLiteral("Clerk");
constexpr double kBalanceTolerance = 1e-6;

using VariationKey = std::pair<QString, QString>;

double toCents(double amount)
{
    return std::round(amount * 100) / 100;
}

std::map<QString, double> balancesNow(SalesStore &s)
{
    std::map<QString, double> out;
    for (const Account &account : s.svc().accounts())
        out[account.accountNo] = s.balance(account.accountNo);
    return out;
}

// Every account, cached and stored, holds what the vouchers posted to it and below it
// give; every item's stock is its opening stock with its movements.
void expectBooksHold(SalesStore &s, const std::map<QString, double> &openingStock)
{
    const std::vector<Account> &accounts = s.svc().accounts();
    QHash<QString, const Account *> byId, byNo;
    for (const Account &a : accounts) {
        byId.insert(a.id.value_or(QString()), &a);
        if (!byNo.contains(a.accountNo))
            byNo.insert(a.accountNo, &a);
    }
    std::map<QString, double> moved;
    auto walk = [&](const QString &id, double debit) {
        const Account *a = byId.value(id);
        for (int guard = 0; a && guard < 16; ++guard) {
            moved[a->accountNo] += a->type == QLatin1String("debtor") ? debit : -debit;
            a = a->parentNo ? byNo.value(*a->parentNo) : nullptr;
        }
    };
    for (const Bond &b : s.bonds()) {
        walk(b.fromAccount, -b.price);
        walk(b.toAccount, b.price);
    }
    for (const Account &a : accounts) {
        EXPECT_NEAR(s.balance(a.accountNo), moved[a.accountNo], kBalanceTolerance) << a.accountNo.toStdString();
        EXPECT_NEAR(s.storedBalance(a.accountNo), moved[a.accountNo], kBalanceTolerance) << a.accountNo.toStdString();
    }
    std::map<QString, double> stock = openingStock;
    for (const StockMovement &m : s.movements())
        stock[m.itemUnit] += m.type == QLatin1String("IN") ? m.quantity : -m.quantity;
    for (const auto &[item, qty] : stock)
        EXPECT_NEAR(s.stock(item), qty, 1e-9) << item.toStdString();
}

class SaleHistories : public ::testing::TestWithParam<quint32>
{
};

} // namespace

TEST_P(SaleHistories, EverythingBackLeavesTheBooksAsBeforeTheSale)
{
    SalesStore s;
    s.signIn(true); // the stock never refuses a sale
    const std::map<QString, double> openingStock = {{kWater, 100}, {kJuice, 5}};
    std::mt19937 random(GetParam());
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const char *const kTypes[] = {"Cash", "E-Payment", "Dual", "Delayed"};

    int sales = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::map<QString, double> before = balancesNow(s);
        const double waterBefore = s.stock(kWater), juiceBefore = s.stock(kJuice);

        // A sale of one to three lines: bottles or boxes of 12 of water, cans of juice.
        QList<SellItem> lines;
        for (int l = 1 + pick(3); l > 0; --l) {
            const int kind = pick(3);
            const double qty = pick(4) == 0 ? 0.5 + pick(4) : 1 + pick(6);
            const double price = (100 + pick(4900)) / 100.0;
            const double tax = pick(3) == 0 ? 0 : toCents(price * 0.15);
            SellItem line = kind == 0   ? SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax)
                            : kind == 1 ? SalesStore::line(kWater, kBox, QStringLiteral("Box"), qty, price * 10, tax * 10)
                                        : SalesStore::line(kJuice, kCan, QStringLiteral("Can"), qty, price, tax);
            if (pick(4) == 0)
                line.discount = toCents(line.price * pick(30) / 100.0);
            lines.append(line);
        }
        Sell sale = SalesStore::sale(QString::fromLatin1(kTypes[pick(4)]), lines);
        if (sale.type == QLatin1String("Dual")) {
            sale.cash = toCents(sale.total * pick(11) / 10.0);
            sale.ePayment = sale.total - sale.cash;
        } else if (sale.type == QLatin1String("Delayed") && pick(3) != 0) {
            const Account *customer = s.svc().accountByNo(QStringLiteral("125001"));
            sale.customer = customer->id;
            sale.customerName = customer->name;
        }
        const auto stored = s.sales().createSale(sale);
        // A split whose parts do not add up to the total in cents is refused; so be it.
        if (!stored)
            continue;
        ++sales;
        SCOPED_TRACE(stored->type.toStdString());

        QHash<VariationKey, double> kept;
        for (const SellItem &line : stored->items)
            kept[{line.item, line.unit}] += line.qty;
        auto anyLine = [&]() -> const SellItem & { return stored->items[pick(int(stored->items.size()))]; };
        auto noteLine = [&](const SellItem &sold, bool all) {
            const double held = kept.value({sold.item, sold.unit});
            const double qty = all || held <= 1 ? held : 1 + pick(int(held));
            const double delta = (1 + pick(int(std::max(1.0, sold.price * 100)))) / 100.0;
            return SalesStore::line(sold.item, sold.unit, sold.unitName, qty, delta, sold.tax > 0 ? toCents(delta * 0.15) : 0);
        };

        bool wholeDone = false;
        for (int step = pick(7); step >= 0 && !wholeDone; --step) {
            const int documents = s.count("sales");
            const std::map<QString, double> beforeStep = balancesNow(s);
            std::optional<Sell> done;
            const int action = step == 0 ? 3 : pick(4);
            consoleOf([&] {
                if (action == 0) {
                    done = s.sales().createCreditNote({noteLine(anyLine(), pick(2) == 0)}, *stored->id, QString(),
                                                      kHistoryClerk, kHistoryClerkName);
                } else if (action == 1) {
                    done = s.sales().createDebitNote({noteLine(anyLine(), pick(2) == 0)}, *stored->id, QString(),
                                                     kHistoryClerk, kHistoryClerkName);
                } else if (action == 2) {
                    const SellItem &sold = anyLine();
                    const double held = kept.value({sold.item, sold.unit});
                    const double qty = pick(3) == 0 ? held : std::min(held, 0.5 * (1 + pick(6)));
                    done = s.sales().processReturn(false, *stored->id, QString(),
                                                   {SalesStore::line(sold.item, sold.unit, sold.unitName, qty, 0)},
                                                   kHistoryClerk, kHistoryClerkName);
                } else {
                    done = s.sales().processReturn(true, *stored->id, QString(), {}, kHistoryClerk, kHistoryClerkName);
                    wholeDone = done.has_value();
                }
            });
            if (!done) {
                EXPECT_EQ(s.count("sales"), documents) << action;
                EXPECT_EQ(balancesNow(s), beforeStep) << action;
                continue;
            }
            if (done->type == QLatin1String("Return"))
                for (const SellItem &line : done->items)
                    kept[{line.item, line.unit}] -= std::abs(line.qty);

            // Refunds stay within what the sale and its debit notes charged.
            double charged = stored->total, refunded = 0;
            for (const Sell &document : s.sales().getTransactionsByOriginalSale(*stored->id)) {
                if (document.type == QLatin1String("DebitNote"))
                    charged += document.total;
                else
                    refunded += std::abs(document.total);
            }
            EXPECT_LE(refunded, charged + 0.005) << action;
            ASSERT_NO_FATAL_FAILURE(expectBooksHold(s, openingStock));
        }

        bool everythingBack = true;
        for (double qty : kept)
            everythingBack = everythingBack && std::abs(qty) < 1e-9;
        // A whole return is refused only when nothing is left to bring back.
        EXPECT_TRUE(wholeDone || everythingBack);
        if (!wholeDone && !everythingBack)
            continue;
        EXPECT_NEAR(s.stock(kWater), waterBefore, 1e-9);
        EXPECT_NEAR(s.stock(kJuice), juiceBefore, 1e-9);
        const std::map<QString, double> after = balancesNow(s);
        for (const auto &[no, balance] : after)
            if (no != QLatin1String("421") && no != QLatin1String("422"))
                EXPECT_NEAR(balance, before.at(no), kBalanceTolerance) << no.toStdString();
        EXPECT_NEAR(after.at(QStringLiteral("421")) + after.at(QStringLiteral("422")),
                    before.at(QStringLiteral("421")) + before.at(QStringLiteral("422")), kBalanceTolerance);
    }
    EXPECT_GE(sales, 8);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, SaleHistories, ::testing::Values(1u, 7u, 42u, 1234u, 2024u, 31337u));
