// The balance engine and the statements over the postings of every document kind: the books tie out.
#include "sales_fixture.h"

#include "documents/summaries/statement_utils.h"
#include "models/buy.h"
#include "services/account_statement_report.h"
#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/cash_flow.h"
#include "services/general_ledger.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/income_statement.h"
#include "services/service_parts.h"
#include "utils/money.h"

namespace {

BuyItem statementFiguresBoxes(double qty)
{
    return seededLine<BuyItem>(kWater, kBox, QStringLiteral("Box"), qty, 40, 6);
}

} // namespace

// A cash and a delayed purchase, cash, credit and split sales, a partial and a whole
// return, a credit and a debit note and a purchase return: the own figures balance,
// the day's debits equal its credits, and every rolled figure as at now on its normal
// side is the stored balance the postings left.
TEST(StatementFigures, DocumentPostingsTieOut)
{
    SalesStore s;
    s.addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"),
                 QStringLiteral("creditor"));
    PurchaseHelper &purchases = s.svc().purchaseHelper();
    std::optional<Buy> bought;
    for (const char *type : {"Cash", "Delayed"}) {
        Buy buy;
        buy.supplier = s.accountId(QStringLiteral("211001"));
        buy.supplierName = QStringLiteral("Nour Trading");
        buy.user = QStringLiteral("clerk");
        buy.userName = QStringLiteral("Clerk");
        buy.type = QString::fromLatin1(type);
        buy.items = {statementFiguresBoxes(2)};
        buy.tax = 12;
        buy.total = 92;
        buy.cash = buy.type == QLatin1String("Cash") ? 92 : 0;
        buy.createdAt = DateTimes::now();
        bought = purchases.createPurchase(buy);
        ASSERT_TRUE(bought) << type;
    }
    SalesStore::Books books;
    ASSERT_NO_FATAL_FAILURE(s.recordBooks(books, QString()));
    ASSERT_TRUE(purchases.processReturn(false, *bought->id, QStringLiteral("torn"), {statementFiguresBoxes(1)},
                                        QStringLiteral("clerk"), QStringLiteral("Clerk")));
    ASSERT_GE(s.bonds().size(), 10u);

    const BalanceEngine engine(s.svc().database());
    const QDateTime later = DateTimes::now().addSecs(1);
    const auto now = engine.asAt(later);
    BalanceEngine::Cents debit = 0, credit = 0;
    for (BalanceEngine::Cents c : now.own)
        (c > 0 ? debit : credit) += c > 0 ? c : -c;
    EXPECT_GT(debit, 0);
    EXPECT_EQ(debit, credit);
    const auto m = engine.movement(later.addDays(-1), later);
    BalanceEngine::Cents debits = 0, credits = 0;
    for (size_t i = 0; i < m.ownDebit.size(); ++i) {
        debits += m.ownDebit[i];
        credits += m.ownCredit[i];
    }
    EXPECT_EQ(debits, credits);
    for (size_t i = 0; i < engine.chart().size(); ++i) {
        const Account &a = engine.chart()[i];
        EXPECT_EQ(engine.normal(int(i), now.rolled[i]), BalanceEngine::toCents(s.storedBalance(a.accountNo)))
            << a.accountNo.toStdString();
    }
}

// A day of every kind of document at prices that end in fractions of a cent (taxed at
// 15 %, with line discounts), refunded by every route: a partial cash return, a whole
// e-payment return, a credit note and a return of a split sale, a debit note, a credit
// note and a whole return of a credit sale; purchases and their returns, a receipt from
// the customer and an expense. Every statement reads the figures an outside sum of the
// stored documents gives, to the cent, and the statements agree with one another.
TEST(StatementFigures, EveryRefundRouteReadsAlikeInEveryStatement)
{
    SalesStore s;
    s.signIn(true);
    s.addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"),
                 QStringLiteral("creditor"));
    SalesHelper &sales = s.sales();
    PurchaseHelper &purchases = s.svc().purchaseHelper();
    const QString clerk = QStringLiteral("clerk"), clerkName = QStringLiteral("Clerk");
    const QDateTime start = DateTimes::now().addSecs(-5);
    auto bottles = [](double qty, double price, double discount) {
        return SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, price * 0.15, discount);
    };
    auto cans = [](double qty, double price) {
        return SalesStore::line(kJuice, kCan, QStringLiteral("Can"), qty, price, price * 0.15);
    };

    const std::optional<Sell> cash =
        sales.createSale(SalesStore::sale(QStringLiteral("Cash"), {bottles(3, 8.69, 0.43)}));
    const std::optional<Sell> card = sales.createSale(SalesStore::sale(QStringLiteral("E-Payment"), {cans(2, 4.35)}));
    Sell dual = SalesStore::sale(QStringLiteral("Dual"), {bottles(4, 7.77, 0.35), cans(1, 3.33)});
    dual.total = Money::rounded(dual.total);
    dual.cash = 20;
    dual.ePayment = dual.total - 20;
    const std::optional<Sell> split = sales.createSale(dual);
    const std::optional<Sell> credit =
        sales.createSale(s.customerSale({bottles(5, 6.13, 0.21)}, QStringLiteral("125001")));
    ASSERT_TRUE(cash && card && split && credit);

    std::vector<std::optional<Sell>> made;
    made.push_back(
        sales.processReturn(false, *cash->id, QStringLiteral("broken"), {bottles(1, 8.69, 0.43)}, clerk, clerkName));
    made.push_back(sales.processReturn(true, *card->id, QStringLiteral("unwanted"), {}, clerk, clerkName));
    made.push_back(sales.createCreditNote({bottles(4, 0.57, 0)}, *split->id, QString(), clerk, clerkName));
    made.push_back(
        sales.processReturn(false, *split->id, QStringLiteral("broken"), {bottles(3, 7.77, 0.35)}, clerk, clerkName));
    made.push_back(sales.createDebitNote({bottles(5, 0.33, 0)}, *credit->id, QString(), clerk, clerkName));
    made.push_back(sales.createCreditNote({bottles(5, 0.19, 0)}, *credit->id, QString(), clerk, clerkName));
    made.push_back(sales.processReturn(true, *credit->id, QStringLiteral("unwanted"), {}, clerk, clerkName));
    for (size_t i = 0; i < made.size(); ++i)
        ASSERT_TRUE(made[i]) << i;

    std::vector<std::optional<Buy>> bought;
    for (const char *type : {"Cash", "Delayed", "E-Payment"}) {
        Buy buy = paidPurchase(QString::fromLatin1(type), {statementFiguresBoxes(3)},
                               s.accountId(QStringLiteral("211001")), clerk, clerkName);
        buy.items[0].price = 40.33;
        buy.items[0].tax = 6.0495;
        buy.total = Money::rounded(3 * (40.33 + 6.0495));
        buy.tax = Money::rounded(3 * 6.0495);
        buy.cash = buy.type == QLatin1String("Cash") ? buy.total : 0;
        buy.ePayment = buy.type == QLatin1String("E-Payment") ? buy.total : 0;
        bought.push_back(purchases.createPurchase(buy));
        ASSERT_TRUE(bought.back()) << type;
    }
    std::vector<std::optional<Buy>> returned;
    BuyItem one = statementFiguresBoxes(1);
    one.price = 40.33;
    one.tax = 6.0495;
    returned.push_back(purchases.processReturn(false, *bought[0]->id, QStringLiteral("torn"), {one}, clerk, clerkName));
    returned.push_back(purchases.processReturn(true, *bought[1]->id, QStringLiteral("torn"), {}, clerk, clerkName));
    returned.push_back(purchases.processReturn(false, *bought[2]->id, QStringLiteral("torn"), {one}, clerk, clerkName));
    for (size_t i = 0; i < returned.size(); ++i)
        ASSERT_TRUE(returned[i]) << i;

    auto voucher = [&](const char *fromNo, const char *toNo, double price) {
        Bond b;
        b.serialNo = ServiceParts::documentCounters(s.svc()).getCurrentBondNo();
        b.fromAccount = s.accountId(QString::fromLatin1(fromNo));
        b.fromName = QString::fromLatin1(fromNo);
        b.toAccount = s.accountId(QString::fromLatin1(toNo));
        b.toName = QString::fromLatin1(toNo);
        b.user = clerk;
        b.userName = clerkName;
        b.type = QStringLiteral("receipt");
        b.price = price;
        b.createdAt = DateTimes::now();
        ASSERT_TRUE(s.svc().bondHelper().createBond(b));
    };
    voucher("125001", "12101", 12.34); // the customer pays something in cash
    voucher("12101", "516", 7.89);     // the water bill
    const QDateTime end = DateTimes::now().addSecs(5);

    // The outside sums, over the stored documents, in cents.
    using Cents = BalanceEngine::Cents;
    auto c = [](double amount) { return Money::cents(amount); };
    Cents sold = 0, refunded = 0, cashIn = 0, ePaymentIn = 0, cashOut = 0, ePaymentOut = 0;
    for (const Sell &d : s.svc().rows().sales().find()) {
        if (d.type == QLatin1String("Return") || d.type == QLatin1String("CreditNote")) {
            refunded += std::abs(c(d.total));
            cashOut -= c(d.cash);
            ePaymentOut -= c(d.ePayment);
        } else {
            sold += c(d.total);
            if (d.type != QLatin1String("DebitNote")) {
                cashIn += c(d.cash);
                ePaymentIn += c(d.ePayment);
            }
        }
    }
    Cents boughtNet = 0;
    for (const auto &b : bought) {
        boughtNet += c(b->total);
        cashOut += c(b->cash);
        ePaymentOut += c(b->ePayment);
    }
    for (size_t i = 0; i < returned.size(); ++i) {
        boughtNet -= std::abs(c(returned[i]->total));
        if (i == 0)
            cashIn += std::abs(c(returned[i]->total));
        if (i == 2)
            ePaymentIn += std::abs(c(returned[i]->total));
    }
    cashIn += 1234;
    cashOut += 789;

    const BalanceEngine engine(s.db(), s.svc().accounts());
    auto index = [&](const char *no) { return *engine.indexOfNo(QString::fromLatin1(no)); };

    // The income statement.
    const IncomeStatement::Figures income = IncomeStatement::figures(engine, start, end);
    EXPECT_EQ(income.sales, sold);
    EXPECT_EQ(income.salesReturns, refunded);
    EXPECT_EQ(income.salesDiscounts, 0);
    EXPECT_EQ(income.netSales, sold - refunded);
    EXPECT_EQ(income.purchases, boughtNet);
    EXPECT_EQ(income.costOfGoods, boughtNet);
    EXPECT_EQ(income.expensesTotal, 789);
    EXPECT_EQ(income.netIncome, sold - refunded - boughtNet - 789);

    // The cash flow: both cash accounts, refunds out of where they were taken.
    const CashFlow::Figures flow = CashFlow::figures(s.db(), s.svc().accounts(), start, end);
    EXPECT_EQ(flow.inflows, cashIn + ePaymentIn);
    EXPECT_EQ(flow.outflows, cashOut + ePaymentOut);
    EXPECT_EQ(flow.net, flow.ending - flow.beginning);
    const BalanceEngine::Figures now = engine.asAt(end);
    EXPECT_EQ(now.own[size_t(index("12101"))], cashIn - cashOut);
    EXPECT_EQ(now.own[size_t(index("12102"))], ePaymentIn - ePaymentOut);
    EXPECT_EQ(flow.ending, now.rolled[size_t(index("121"))] + now.rolled[size_t(index("122"))]);

    // The trial balance of the balances guide and of the general ledger, and every
    // account's stored balance (the accounts tree) against the books.
    const AccountsBalancesSheet guide = AccountsBalances::sheet(engine, end, QString(), QString());
    EXPECT_EQ(guide.trialDebit, guide.trialCredit);
    const std::vector<GeneralLedger::AccountFigures> ledger = GeneralLedger::figures(engine, start, end);
    std::vector<int> all;
    for (size_t i = 0; i < engine.chart().size(); ++i)
        all.push_back(int(i));
    const GeneralLedgerSheet ledgerSheet =
        GeneralLedger::sheet(s.db(), engine, ledger, all, start, end, true, QString(), QString());
    EXPECT_TRUE(ledgerSheet.balanced);
    EXPECT_EQ(ledgerSheet.trialDebit, guide.trialDebit);
    for (size_t i = 0; i < engine.chart().size(); ++i) {
        const Account &a = engine.chart()[i];
        SCOPED_TRACE(a.accountNo.toStdString());
        EXPECT_EQ(ledger[i].closing, now.own[i]);
        const GeneralLedger::Ledger own = GeneralLedger::ledgerOf(s.db(), engine, int(i), start, end);
        EXPECT_EQ(own.figures.debit, ledger[i].debit);
        EXPECT_EQ(own.figures.credit, ledger[i].credit);
        EXPECT_EQ(c(s.storedBalance(a.accountNo)), engine.normal(int(i), now.rolled[i]));
    }

    // The account statements of the cash box, the e-payment account and the customer end
    // at the books' figure.
    for (const char *no : {"12101", "12102", "125001", "422"}) {
        SCOPED_TRACE(no);
        const Account &account = engine.chart()[size_t(index(no))];
        const StatementUtils statement =
            AccountStatementReport::build(StoreRows(s.db()), account, start.date(), end.date());
        ASSERT_FALSE(statement.segments.isEmpty());
        EXPECT_EQ(c(statement.segments.back().balance), engine.normal(index(no), now.own[size_t(index(no))]));
    }
    // The credit sale came back whole: the customer owes what the receipt left.
    EXPECT_EQ(now.own[size_t(index("125001"))], -1234);

    // The close of a period over the day: its revenue and expenses are the income
    // statement's, its net income too (no stock counted in class 6).
    const FinancialPeriodHelper::ClosingFigures closing = FinancialPeriodHelper::closingFiguresOf(
        BalanceEngine(s.db(), s.svc().accounts()), QDateTime(start.date(), QTime(0, 0)), QDateTime(end.date(), QTime(0, 0)));
    EXPECT_EQ(c(closing.revenue), income.netSales);
    EXPECT_EQ(c(closing.expenses), income.costOfGoods + income.expensesTotal);
    EXPECT_EQ(c(closing.netIncome), income.netIncome);
    EXPECT_EQ(c(closing.assets), engine.normal(index("1"), now.rolled[size_t(index("1"))]));
}
