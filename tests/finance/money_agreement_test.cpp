// On busy random histories with amounts finer than a cent (sale totals of rated tax,
// vouchers ending in half a cent), what the documents print and what the statements
// and the books say agree to the cent: every figure is rounded by the one rule.

#include "random_history.h"

#include "documents/summaries/sales_utils.h"
#include "documents/summaries/session_utils.h"
#include "documents/summaries/statement_utils.h"
#include "models/bond.h"
#include "services/account_statement_report.h"
#include "services/balance_engine.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/service_parts.h"
#include "utils/double_actions.h"
#include "widgets/document_viewer_dialog.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// A printed amount ("-1,234.56") read back in cents.
qint64 printedCents(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 cents = digits.toLongLong(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return cents;
}

qint64 printed(double amount)
{
    return printedCents(DoubleActions::formatCurrency(amount));
}

class MoneyAgreement : public ::testing::TestWithParam<quint32>
{
};

TEST_P(MoneyAgreement, StatementsBooksAndDocumentsAgreeToTheCent)
{
    const QDate first(2025, 1, 1);
    const int days = 120;
    RandomHistoryStore store(GetParam(), QDateTime(first, QTime(0, 0)), QDateTime(first.addDays(days), QTime(0, 0)), 400);

    // Vouchers of three decimals ending in 5 (903.895, 2.675 ...) among the accounts
    // the history uses.
    std::mt19937 random(GetParam() * 31 + 7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<QString> used;
    for (const Json &row : store.db().query("SELECT DISTINCT toAccount AS id FROM bonds UNION "
                                            "SELECT DISTINCT fromAccount FROM bonds ORDER BY 1"))
        used.push_back(qs(row["id"].get<std::string>()));
    ASSERT_GT(used.size(), 6u);
    for (int i = 0; i < 120; ++i) {
        const QString from = used[size_t(pick(int(used.size())))];
        const QString to = used[size_t(pick(int(used.size())))];
        if (from == to)
            continue;
        Bond b;
        b.serialNo = ServiceParts::documentCounters(store.svc()).getCurrentBondNo();
        b.fromAccount = from;
        b.fromName = QStringLiteral("from");
        b.toAccount = to;
        b.toName = QStringLiteral("to");
        b.user = QStringLiteral("u1");
        b.userName = QStringLiteral("Admin");
        b.type = QStringLiteral("transfer");
        b.price = double(pick(1000000) * 10 + 5) / 1000; // x.xx5
        b.createdAt = QDateTime(first.addDays(pick(days)), QTime(pick(24), pick(60)));
        ASSERT_TRUE(store.svc().bondHelper().createBond(b));
    }

    const BalanceEngine engine(store.db(), store.svc().accounts());
    const std::vector<std::pair<QDate, QDate>> spans = {
        {first, first.addDays(days)}, {first.addDays(20), first.addDays(50)}, {first.addDays(90), first.addDays(90)}};
    int rows = 0;
    for (const QString &id : used) {
        const std::optional<int> index = engine.indexOfId(id);
        ASSERT_TRUE(index);
        const Account &account = engine.chart()[size_t(*index)];
        for (const auto &[from, to] : spans) {
            SCOPED_TRACE(account.accountNo.toStdString() + " " + from.toString(Qt::ISODate).toStdString());
            const StatementUtils statement =
                AccountStatementReport::build(StoreRows(store.db()), account, from, to);
            // Each printed row moves the printed balance by its printed amount.
            qint64 balance = printed(statement.opening);
            for (const Segment &s : statement.segments) {
                const qint64 amount = printed(s.bond.price);
                const qint64 moved = (s.isDebit ? amount : 0) - (s.isCredit ? amount : 0);
                balance += account.type == QLatin1String("debtor") ? moved : -moved;
                EXPECT_EQ(printed(s.balance), balance) << s.bond.price;
                ++rows;
            }
            // And the last balance is the books' figure at the span's end.
            const BalanceEngine::Cents books =
                engine.normal(*index, engine.ownAsAt(*index, QDateTime(to.addDays(1), QTime(0, 0))));
            EXPECT_EQ(balance, books);
            EXPECT_EQ(printedCents(BalanceEngine::format(books)), books);
        }
    }
    EXPECT_GT(rows, 500);

    // The sales report's and the shift report's totals are the sums of the documents'
    // printed amounts.
    const std::vector<Sell> sales = store.svc().rows().sales().find();
    ASSERT_GT(sales.size(), 100u);
    const QList<Sell> documents(sales.begin(), sales.end());
    SalesUtils report;
    report.generateData(documents, std::nullopt, std::nullopt);
    qint64 total = 0, tax = 0;
    for (const Sell &sale : sales)
        if (sale.type != QLatin1String("Return")) {
            total += printed(sale.total);
            tax += printed(sale.tax);
        }
    EXPECT_EQ(printed(report.data.totals.total), total);
    EXPECT_EQ(printed(report.data.totals.tax), tax);
    SessionUtils shift;
    shift.generateData(documents);
    qint64 users = 0;
    for (const SessionData &row : shift.users)
        users += printed(row.cash);
    EXPECT_EQ(printed(shift.cash), users);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MoneyAgreement, ::testing::Values(3u, 17u, 2024u));

} // namespace
