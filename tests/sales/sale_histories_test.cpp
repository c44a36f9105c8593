// Random histories of one sale at a time, on fixed seeds: a sale of each payment type
// (its lines: bottles or boxes of water, cans of juice, the same unit again at another
// price, another service under the same item), then credit notes, debit notes,
// partial returns (naming the sold line, as the return dialog does, or its content) and
// whole returns in any order, each kept or refused by the sales helper as it sees fit.
// Whatever the helper accepts, after every step:
// - returns and credit notes never refund more than the sale and its debit notes
//   charged (to the cent), and a refusal changes nothing;
// - every balance is what the vouchers give, and every stock what its movements give;
// - the shift summary's cash and e-payment are what the vouchers moved into and out of
//   the cash box and the e-payment account;
// - every document's lines add up to its header;
// and once everything is back (a whole return, or returns of every unit), every account
// the sale touched reads in the balance engine, to the cent, what it read before the
// sale (sales and sales returns together), the refunds add up to the sale and its debit
// notes exactly, and the stock is where it was.
#include "sales_fixture.h"

#include "money_checks.h"

#include "models/account.h"
#include "services/balance_engine.h"
#include "services/helpers/sales_helper.h"
#include "utils/date_time.h"
#include "utils/money.h"

#include <QHash>
#include <cmath>
#include <map>
#include <random>

namespace {

const QString kHistoryClerk = QStringLiteral("clerk");
const QString kHistoryClerkName = QStringLiteral("Clerk");
constexpr double kBalanceTolerance = 1e-6;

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

// Every account's figure as the statements read it: its vouchers and those below it,
// in cents on its normal side.
std::map<QString, qint64> engineFigures(SalesStore &s)
{
    const BalanceEngine engine(s.db(), s.svc().accounts());
    const BalanceEngine::Figures figures = engine.asAt(DateTimes::now().addDays(1));
    std::map<QString, qint64> out;
    for (size_t i = 0; i < engine.chart().size(); ++i)
        out[engine.chart()[i].accountNo] = engine.normal(int(i), figures.rolled[i]);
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

bool sameProduct(const SellItem &a, const SellItem &b)
{
    return a.item == b.item && a.unit == b.unit && a.name == b.name && a.nameEn == b.nameEn;
}

bool sameContent(const SellItem &a, const SellItem &b)
{
    return sameProduct(a, b) && a.price == b.price && a.discount == b.discount;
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

    int sales = 0, returns = 0, notes = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const std::map<QString, qint64> before = engineFigures(s);
        const double waterBefore = s.stock(kWater), juiceBefore = s.stock(kJuice);

        // One to four lines: bottles or boxes of 12 of water, cans of juice, the last
        // line again at another price, or another service under the last line's item.
        QList<SellItem> lines;
        for (int l = 1 + pick(4); l > 0; --l) {
            const double qty = pick(4) == 0 ? 0.5 + pick(4) : 1 + pick(6);
            const double price = (100 + pick(4900)) / 100.0;
            // Taxed at 15 % of the price, as the selling screen splits a price.
            const double tax = pick(3) == 0 ? 0 : price * 0.15;
            const int kind = lines.isEmpty() ? pick(3) : pick(5);
            SellItem line;
            if (kind == 0)
                line = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax);
            else if (kind == 1)
                line = SalesStore::line(kWater, kBox, QStringLiteral("Box"), qty, price * 10, tax * 10);
            else if (kind == 2)
                line = SalesStore::line(kJuice, kCan, QStringLiteral("Can"), qty, price, tax);
            else if (kind == 3)
                line = lines.back().copyWith(std::nullopt, price, tax);
            else {
                line = lines.back().copyWith(std::nullopt, price, tax);
                line.name = QStringLiteral("خدمة %1").arg(l);
                line.nameEn = QStringLiteral("Service %1").arg(l);
            }
            line.qty = qty;
            line.discount = pick(4) == 0 ? toCents(line.price * pick(30) / 100.0) : 0;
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
        const QList<SellItem> &sold = stored->items;

        // What the customer kept of each sold line.
        std::vector<double> kept;
        for (const SellItem &line : sold)
            kept.push_back(line.qty);
        auto productKept = [&](const SellItem &line) {
            double sum = 0;
            for (qsizetype i = 0; i < sold.size(); ++i)
                if (sameProduct(sold[i], line))
                    sum += kept[size_t(i)];
            return sum;
        };
        auto noteLine = [&](const SellItem &line, bool all) {
            const double held = productKept(line);
            const double qty = all || held <= 1 ? held : 1 + pick(int(held));
            const double delta = (1 + pick(int(std::max(1.0, line.price * 100)))) / 100.0;
            // Taxed at the sold line's rate, as the note dialogs make them.
            SellItem note = SalesStore::line(line.item, line.unit, line.unitName, qty, delta,
                                             delta * line.taxPerc() / 100);
            note.name = line.name;
            note.nameEn = line.nameEn;
            return note;
        };

        bool wholeDone = false;
        for (int step = pick(8); step >= 0 && !wholeDone; --step) {
            const int documents = s.count("sales");
            const std::map<QString, double> beforeStep = balancesNow(s);
            std::optional<Sell> done;
            const int action = step == 0 ? 3 : pick(4);
            const qsizetype at = pick(int(sold.size()));
            const SellItem &line = sold[at];
            std::vector<std::pair<qsizetype, double>> taken; // what a partial return takes, if kept
            consoleOf([&] {
                if (action == 0) {
                    done = s.sales().createCreditNote({noteLine(line, pick(2) == 0)}, *stored->id, QString(),
                                                      kHistoryClerk, kHistoryClerkName);
                } else if (action == 1) {
                    done = s.sales().createDebitNote({noteLine(line, pick(2) == 0)}, *stored->id, QString(),
                                                     kHistoryClerk, kHistoryClerkName);
                } else if (action == 2) {
                    const double held = kept[size_t(at)];
                    double qty = pick(3) == 0 ? held : std::min(held, 0.5 * (1 + pick(6)));
                    SellItem back = line;
                    back.qty = qty;
                    if (pick(2) == 0) {
                        // As the dialog: the sold line by its id.
                        taken.push_back({at, qty});
                    } else {
                        // By its content: the lines with the same content, in order.
                        back.id.reset();
                        for (qsizetype i = 0; i < sold.size() && qty > 1e-9; ++i) {
                            if (!sameContent(sold[i], line))
                                continue;
                            const double t = std::min(qty, kept[size_t(i)]);
                            taken.push_back({i, t});
                            qty -= t;
                        }
                    }
                    done = s.sales().processReturn(false, *stored->id, QString(), {back}, kHistoryClerk,
                                                   kHistoryClerkName);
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
            (action >= 2 ? returns : notes) += 1;
            for (const auto &[i, qty] : taken)
                kept[size_t(i)] -= qty;
            if (wholeDone)
                std::fill(kept.begin(), kept.end(), 0.0);

            // Refunds stay within what the sale and its debit notes charged.
            double charged = stored->total, refunded = 0;
            for (const Sell &document : s.svc().rows().sales().against(*stored->id)) {
                if (document.type == QLatin1String("DebitNote"))
                    charged += document.total;
                else
                    refunded += std::abs(document.total);
            }
            EXPECT_LE(Money::cents(refunded), Money::cents(charged)) << action;
            ASSERT_NO_FATAL_FAILURE(expectBooksHold(s, openingStock));
            // The shift's paper reads what the vouchers moved, and every document adds up.
            EXPECT_EQ(MoneyChecks::shiftSummary(s.svc()), MoneyChecks::vouchers(s.svc())) << action;
            MoneyChecks::expectLinesAddUp(s.svc());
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
        Money::Cents charged = Money::cents(stored->total), refunded = 0;
        for (const Sell &document : s.svc().rows().sales().against(*stored->id))
            (document.type == QLatin1String("DebitNote") ? charged : refunded) += Money::cents(std::abs(document.total));
        EXPECT_EQ(refunded, charged);
        const std::map<QString, qint64> after = engineFigures(s);
        for (const auto &[no, figure] : after)
            if (no != QLatin1String("421") && no != QLatin1String("422"))
                EXPECT_EQ(figure, before.at(no)) << no.toStdString();
        EXPECT_EQ(after.at(QStringLiteral("421")) + after.at(QStringLiteral("422")),
                  before.at(QStringLiteral("421")) + before.at(QStringLiteral("422")));
    }
    EXPECT_GE(sales, 8);
    EXPECT_GE(returns, 8);
    EXPECT_GE(notes, 4);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, SaleHistories, ::testing::Values(1u, 7u, 42u, 1234u, 2024u, 31337u));
