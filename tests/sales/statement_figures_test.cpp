// The balance engine over the postings of every document kind: the books tie out.
#include "sales_fixture.h"

#include "models/buy.h"
#include "services/balance_engine.h"
#include "services/helpers/purchase_helper.h"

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
