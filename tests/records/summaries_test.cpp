/*
 * Checks the summaries that turn lists of documents into figures: a shift's totals with one row
 * per user, an account's running balance, and the sums of a sales or purchase report. Each test
 * builds plain records in memory, hands them to generateData and then reads the fields of the same
 * object. Most expectations sit in tables of cases, inputs beside results. One summary object
 * serves several calls in a row, so a figure left over from an earlier call fails a later
 * expectation.
 */
#include "documents/summaries/purchases_utils.h"
#include "documents/summaries/sales_utils.h"
#include "documents/summaries/session_utils.h"
#include "documents/summaries/statement_utils.h"

#include <gtest/gtest.h>

namespace {
// Without the last argument, paid stays empty, which is not the same as a paid amount of 0. The
// id, the invoiceId and the discount are not set here; tests that need them add them afterwards.
Sell sale(const char *user, const char *userName, const char *type, double total, double cash, double ePayment,
          double tax, std::optional<double> paid = std::nullopt)
{
    Sell s;
    s.user = QString::fromLatin1(user);
    s.userName = QString::fromLatin1(userName);
    s.type = QString::fromLatin1(type);
    s.total = total;
    s.cash = cash;
    s.ePayment = ePayment;
    s.tax = tax;
    s.paid = paid;
    return s;
}

// The statement tests read a voucher as a debit of the account in `to` and a credit of the account
// in `from`, so swapping the two arguments turns the sign of the expected movement.
Bond voucher(const char *from, const char *to, double price)
{
    Bond b;
    b.fromAccount = QString::fromLatin1(from);
    b.toAccount = QString::fromLatin1(to);
    b.price = price;
    return b;
}

// Every account gets the same number, so only the id can tie a voucher to its account. The type
// decides which side raises the balance.
Account account(const char *id, const char *type)
{
    Account a;
    a.id = QString::fromLatin1(id);
    a.accountNo = QStringLiteral("12101");
    a.type = QString::fromLatin1(type);
    a.balance = 999; // never used by the statement
    return a;
}
} // namespace

// Rows follow the first appearance of a user id and keep the name seen then: the later sale under
// "Ann (renamed)" joins Ann's row, which ends at cash 115, tax 15 + 6 = 21 and e-payment 46.
TEST(SessionUtils, TotalsAndOneRowPerUser)
{
    struct Case
    {
        const char *name;
        QList<Sell> sales;
        // In every case delayedTotal is what total leaves after cash and ePayment: 130 - 30 - 0 =
        // 100 in the third case. A sale with an empty paid adds nothing to paid, so the second
        // case gives 115 + 46 = 161 without Bob's 23.
        double total, cash, tax, ePayment, delayedTotal, paid;
        // The initializers run id, name, cash, tax, ePayment. That differs from the order of the
        // totals above, where ePayment also follows tax but total comes first.
        QList<SessionData> users;
    };
    // A Return is stored with negative amounts and simply added: tax 13 + 6.5 - 2.6 = 16.9. A
    // CreditNote has a positive total and tax, which are subtracted, while its negative cash is
    // added: total 100 - 10 + 5 = 95, tax 13 - 1.3 = 11.7, cash 60 - 10 = 50.
    const std::vector<Case> cases = {
        {"no sales", {}, 0, 0, 0, 0, 0, 0, {}},
        {"A, B, then A again",
         {sale("a", "Ann", "Cash", 115, 115, 0, 15, 115), sale("b", "Bob", "Cash", 23, 23, 0, 3),
          sale("a", "Ann (renamed)", "E-Payment", 46, 0, 46, 6, 46)},
         184, 138, 24, 46, 0, 161,
         {{"a", "Ann", 115, 21, 46}, {"b", "Bob", 23, 3, 0}}},
        {"delayed, cash, then a return",
         {sale("a", "Ann", "Delayed", 100, 0, 0, 13), sale("a", "Ann", "Cash", 50, 50, 0, 6.5),
          sale("b", "Bob", "Return", -20, -20, 0, -2.6)},
         130, 30, 16.9, 0, 100, 0,
         {{"a", "Ann", 50, 19.5, 0}, {"b", "Bob", -20, -2.6, 0}}},
        // A refund's amount comes off the sales whatever the sign it is stored with;
        // its parts are what left the drawer, signed as stored.
        {"dual sale and a credit note carrying its cash",
         {sale("a", "Ann", "Dual", 100, 60, 40, 13), sale("a", "Ann", "CreditNote", 10, -10, 0, 1.3),
          sale("a", "Ann", "Delayed", 5, 0, 0, 0)},
         95, 50, 11.7, 40, 5, 0,
         {{"a", "Ann", 50, 11.7, 40}}},
    };
    SessionUtils summary;
    // Filled first with other figures: every call starts afresh.
    summary.generateData({sale("z", "Zed", "Delayed", 999, 1, 1, 1, 1)});
    for (const auto &c : cases) {
        summary.generateData(c.sales);
        // Sums of fractions such as 6.5 and 2.6 may miss the written result in their last binary
        // digits, so this comparison allows a few units in the last place where EXPECT_EQ would
        // not.
        EXPECT_DOUBLE_EQ(summary.total, c.total) << c.name;
        EXPECT_DOUBLE_EQ(summary.cash, c.cash) << c.name;
        EXPECT_DOUBLE_EQ(summary.tax, c.tax) << c.name;
        EXPECT_DOUBLE_EQ(summary.ePayment, c.ePayment) << c.name;
        EXPECT_DOUBLE_EQ(summary.delayedTotal, c.delayedTotal) << c.name;
        EXPECT_DOUBLE_EQ(summary.paid, c.paid) << c.name;
        // Stops the test when the row counts differ, since the loop below indexes both lists by
        // the same position.
        ASSERT_EQ(summary.users.size(), c.users.size()) << c.name;
        for (qsizetype i = 0; i < c.users.size(); ++i) {
            EXPECT_EQ(summary.users[i].userId, c.users[i].userId) << c.name;
            EXPECT_EQ(summary.users[i].userName, c.users[i].userName) << c.name;
            EXPECT_DOUBLE_EQ(summary.users[i].cash, c.users[i].cash) << c.name;
            EXPECT_DOUBLE_EQ(summary.users[i].tax, c.users[i].tax) << c.name;
            EXPECT_DOUBLE_EQ(summary.users[i].ePayment, c.users[i].ePayment) << c.name;
        }
    }
}

// The drawer: a refund takes its amount off the sales and the money it paid out off
// the cash (or e-payment) it came from, as the parts it carries say; the rest came off
// what customers owe, and off the credit.
TEST(SessionUtils, RefundsComeOutOfTheDrawer)
{
    // Takes the sale by value, so the caller's record is untouched. `original` names the sale that
    // a refund or note belongs to and is left out for a plain sale. The id "old" matches no sale
    // in its list, and such a refund still counts with its own parts.
    const auto withId = [](Sell s, const char *id, const char *original = nullptr) {
        s.id = QString::fromLatin1(id);
        if (original)
            s.invoiceId = QString::fromLatin1(original);
        return s;
    };
    struct Case
    {
        const char *name;
        QList<Sell> sales;
        // There is no column for users, because each case has one user, whose row must repeat the
        // totals. The paid figure is not compared in this test.
        double total, cash, tax, ePayment, delayedTotal;
    };
    // Traced for the split refund: total 20 - 8 - 6 = 6, cash 12 - 8 - 4 = 0, e-payment 8 - 2 = 6,
    // so nothing is owed. For the debit note, total 100 + 10 - 110 and cash 100 - 100 both end at
    // 0, which clears the 10 owed. A refund without parts leaves cash alone and drives
    // delayedTotal to -30.
    const std::vector<Case> cases = {
        // A credit note as the sales helper stores it: its amount positive, the cash it
        // took out of the drawer below zero.
        {"cash sale and a credit note",
         {withId(sale("a", "Ann", "Cash", 100, 100, 0, 13), "s1"),
          withId(sale("a", "Ann", "CreditNote", 30, -30, 0, 3.9, 30), "n1", "s1")},
         70, 70, 9.1, 0, 0},
        {"credit note of a sale of an earlier shift",
         {withId(sale("a", "Ann", "CreditNote", 30, -30, 0, 0, 30), "n1", "old")}, -30, -30, 0, 0, 0},
        // Parts are read as stored: none means nothing left the drawer.
        {"credit note without parts",
         {withId(sale("a", "Ann", "CreditNote", 30, 0, 0, 0, 30), "n1", "old")}, -30, 0, 0, 0, -30},
        {"credit note split over the cash and the e-payment",
         {withId(sale("a", "Ann", "Dual", 20, 12, 8, 0), "s1"),
          withId(sale("a", "Ann", "CreditNote", 8, -8, 0, 0, 8), "n1", "s1"),
          withId(sale("a", "Ann", "Return", -6, -4, -2, 0, -6), "r1", "s1")},
         6, 0, 0, 6, 0},
        // The debit note is owed; the whole return takes it off what is owed first.
        {"debit note, then everything back",
         {withId(sale("a", "Ann", "Cash", 100, 100, 0, 0), "s1"),
          withId(sale("a", "Ann", "DebitNote", 10, 0, 0, 0, 0), "d1", "s1"),
          withId(sale("a", "Ann", "Return", -110, -100, 0, 0, -110), "r1", "s1")},
         0, 0, 0, 0, 0},
        {"return of a cash sale",
         {withId(sale("a", "Ann", "Cash", 100, 100, 0, 0), "s1"),
          withId(sale("a", "Ann", "Return", -40, -40, 0, 0, -40), "r1", "s1")},
         60, 60, 0, 0, 0},
        {"refund of an e-payment part",
         {withId(sale("a", "Ann", "E-Payment", 100, 0, 100, 0), "s1"),
          withId(sale("a", "Ann", "Return", -40, 0, -40, 0), "r1", "s1")},
         60, 0, 0, 60, 0},
        {"credit note and return of a credit sale of the shift",
         {withId(sale("a", "Ann", "Delayed", 100, 0, 0, 0), "s1"),
          withId(sale("a", "Ann", "CreditNote", 10, 0, 0, 0, 10), "n1", "s1"),
          withId(sale("a", "Ann", "Return", -20, 0, 0, 0, -20), "r1", "s1")},
         70, 0, 0, 0, 70},
    };
    SessionUtils summary;
    for (const auto &c : cases) {
        summary.generateData(c.sales);
        EXPECT_DOUBLE_EQ(summary.total, c.total) << c.name;
        EXPECT_DOUBLE_EQ(summary.cash, c.cash) << c.name;
        EXPECT_DOUBLE_EQ(summary.tax, c.tax) << c.name;
        EXPECT_DOUBLE_EQ(summary.ePayment, c.ePayment) << c.name;
        EXPECT_DOUBLE_EQ(summary.delayedTotal, c.delayedTotal) << c.name;
        // Guards the users[0] reads that follow.
        ASSERT_EQ(summary.users.size(), 1) << c.name;
        EXPECT_DOUBLE_EQ(summary.users[0].cash, c.cash) << c.name;
        EXPECT_DOUBLE_EQ(summary.users[0].ePayment, c.ePayment) << c.name;
        EXPECT_DOUBLE_EQ(summary.users[0].tax, c.tax) << c.name;
    }
}

// On a debtor account a debit raises the balance and a credit lowers it; on a creditor account it
// is the other way round. The same two vouchers therefore give 100, 70 for the one and -100, -70
// for the other.
TEST(StatementUtils, RunningBalanceOnTheNormalSideFromTheBalanceBroughtForward)
{
    struct Case
    {
        const char *name;
        Account account;
        // Already signed for the account's normal side: 1000 on a debtor means that the customer
        // owes it, and the first debit of 100 makes 1100.
        double opening;
        QList<Bond> vouchers;
        // One entry per voucher, in the order given: the balance after that voucher, not the
        // amount moved.
        std::vector<double> balances;
        std::vector<bool> increases;
        std::vector<bool> debits;  // the account is the voucher's toAccount
        std::vector<bool> credits; // ... its fromAccount
    };
    // The voucher from an account to itself sets both the debit and the credit flag, counts as an
    // increase and leaves the balance at 5. With no vouchers there are no rows, yet the opening of
    // -40 must still be kept.
    const std::vector<Case> cases = {
        {"debtor: 100 in, 30 out", account("acc", "debtor"), 0, {voucher("x", "acc", 100), voucher("acc", "y", 30)},
         {100, 70}, {true, false}, {true, false}, {false, true}},
        {"creditor: the same vouchers", account("acc", "creditor"), 0, {voucher("x", "acc", 100), voucher("acc", "y", 30)},
         {-100, -70}, {false, true}, {true, false}, {false, true}},
        {"supplier: bought on credit 300, paid 120", account("sup", "creditor"), 0,
         {voucher("sup", "stock", 300), voucher("cash", "sup", 120)}, {300, 180}, {true, false}, {false, true},
         {true, false}},
        {"customer owing 1,000 before the span", account("cus", "debtor"), 1000,
         {voucher("sales", "cus", 100), voucher("cus", "cash", 40)}, {1100, 1060}, {true, false}, {true, false},
         {false, true}},
        {"any other type counts as debtor", account("acc", "owner"), 0, {voucher("x", "acc", 40), voucher("x", "acc", 2.5)},
         {40, 42.5}, {true, true}, {true, true}, {false, false}},
        {"from the account to itself moves nothing", account("acc", "debtor"), 5, {voucher("acc", "acc", 70)}, {5},
         {true}, {true}, {true}},
        {"cents stay exact", account("acc", "debtor"), 0.1, {voucher("x", "acc", 0.2), voucher("x", "acc", 0.7)},
         {0.3, 1.0}, {true, true}, {true, true}, {false, false}},
        {"no vouchers", account("acc", "debtor"), -40, {}, {}, {}, {}, {}},
    };
    StatementUtils statement;
    // Fills the object with another account and opening first, so the cases also show that a new
    // call replaces them.
    statement.generateData({voucher("a", "b", 5)}, account("b", "debtor"), 9);
    for (const auto &c : cases) {
        statement.generateData(c.vouchers, c.account, c.opening);
        ASSERT_TRUE(statement.account) << c.name;
        EXPECT_EQ(statement.account->id, c.account.id) << c.name;
        EXPECT_EQ(statement.opening, c.opening) << c.name;
        ASSERT_EQ(statement.segments.size(), static_cast<qsizetype>(c.balances.size())) << c.name;
        for (size_t i = 0; i < c.balances.size(); ++i) {
            // Compared exactly on purpose: in plain doubles 0.1 + 0.2 gives 0.30000000000000004,
            // which is not 0.3, so a balance kept by bare addition would fail the cents case.
            EXPECT_EQ(statement.segments[i].balance, c.balances[i]) << c.name << " row " << i;
            EXPECT_EQ(statement.segments[i].isIncrease, c.increases[i]) << c.name << " row " << i;
            EXPECT_EQ(statement.segments[i].isDebit, c.debits[i]) << c.name << " row " << i;
            EXPECT_EQ(statement.segments[i].isCredit, c.credits[i]) << c.name << " row " << i;
            EXPECT_EQ(statement.segments[i].bond, c.vouchers[i]) << c.name;
        }
    }
}

// The documents are kept complete while the totals skip returns, so a report can list a return
// without summing it.
TEST(ReportSummaries, KeepDocumentsAndFiltersOfTheLastCall)
{
    // Before the first call both filters are empty and there are no documents.
    SalesUtils sales;
    EXPECT_FALSE(sales.data.user);
    EXPECT_FALSE(sales.data.account);
    EXPECT_TRUE(sales.data.documents.isEmpty());

    User ann;
    ann.id = QStringLiteral("u1");
    ann.name = QStringLiteral("Ann");
    Sell s1 = sale("u1", "Ann", "Cash", 115, 115, 0, 15);
    s1.discount = 5;
    Sell ret = sale("u1", "Ann", "Return", -23, -23, 0, -3);
    Sell s2 = sale("u1", "Ann", "E-Payment", 46, 0, 46, 6);
    sales.generateData({s1, ret, s2}, account("c1", "debtor"), ann);
    ASSERT_EQ(sales.data.documents.size(), 3);
    EXPECT_EQ(sales.data.documents[1].type, QStringLiteral("Return"));
    EXPECT_EQ(sales.data.user->id, QStringLiteral("u1"));
    EXPECT_EQ(sales.data.account->id, QStringLiteral("c1"));
    // The sums leave the returns out.
    EXPECT_EQ(sales.data.totals, (ReportTotals{115, 46, 21, 5, 140, 161}));

    // Passing no account and no user must clear the filters of the previous call, not keep them.
    sales.generateData({s2}, std::nullopt, std::nullopt);
    EXPECT_FALSE(sales.data.user);
    EXPECT_FALSE(sales.data.account);
    ASSERT_EQ(sales.data.documents.size(), 1);
    // The figures run cash, e-payment, tax, discount, total without tax, total: here 46 - 6 = 40,
    // and in the first call 161 - 21 = 140.
    EXPECT_EQ(sales.data.totals, (ReportTotals{0, 46, 6, 0, 40, 46}));

    PurchasesUtils purchases;
    Buy b1;
    b1.type = QStringLiteral("Cash");
    b1.total = 230;
    b1.cash = 230;
    b1.tax = 30;
    // The copy keeps the positive cash and tax of the purchase and only its total turns negative.
    // The return must therefore be left out by its type: counted in, it would raise cash to 460.
    Buy back = b1;
    back.type = QStringLiteral("Return");
    back.total = -115;
    purchases.generateData({b1, back}, account("s1", "creditor"), std::nullopt);
    ASSERT_EQ(purchases.data.documents.size(), 2);
    EXPECT_EQ(purchases.data.account->id, QStringLiteral("s1"));
    EXPECT_FALSE(purchases.data.user);
    EXPECT_EQ(purchases.data.totals, (ReportTotals{230, 0, 30, 0, 200, 230}));
}
