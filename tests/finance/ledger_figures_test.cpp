// The general ledger's figures on random histories made through the program's own
// helpers: every period's debits and credits agree to the cent, and each account's
// ledger closes at its opening plus debits less credits, which is its trial-balance
// figure as at the period's end.

#include "ledger_history.h"

#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/general_ledger.h"
#include "services/stored_balances.h"

#include <gtest/gtest.h>

namespace {

using Cents = BalanceEngine::Cents;

struct LedgerPeriod
{
    QDateTime from;
    QDateTime to;
};

// Random periods of the history, a period of a whole month, and the history's whole span.
std::vector<LedgerPeriod> ledgerPeriods(LedgerHistory &h)
{
    std::vector<LedgerPeriod> out;
    for (int k = 0; k < 4; ++k) {
        QDateTime a = h.randomMoment(), b = h.randomMoment();
        if (b < a)
            std::swap(a, b);
        out.push_back({a, b});
    }
    out.push_back({QDateTime(h.first().date().addMonths(1), QTime(0, 0)),
                   QDateTime(h.first().date().addMonths(2), QTime(0, 0))});
    out.push_back({h.first().addDays(-1), h.end().addDays(1)});
    return out;
}

class LedgerFigures : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(LedgerFigures, DebitsMatchCreditsAndEachLedgerClosesAtItsTrialFigure)
{
    LedgerHistory history(GetParam(), QDate(2025, 1, 1), 4, 90);
    // Every kind of operation took place.
    for (const char *kind : {"sale Cash", "sale E-Payment", "sale Dual", "sale Delayed", "return partial",
                             "return whole", "credit note", "debit note", "voucher"})
        EXPECT_GT(history.made().count(kind), 0u) << kind;
    int purchases = 0, purchaseReturns = 0;
    for (const auto &[kind, n] : history.made()) {
        purchases += kind.rfind("purchase ", 0) == 0 && kind.find("return") == std::string::npos ? n : 0;
        purchaseReturns += kind.rfind("purchase return", 0) == 0 ? n : 0;
    }
    EXPECT_GT(purchases, 0);
    EXPECT_GT(purchaseReturns, 0);

    const BalanceEngine engine(history.db());
    const auto &chart = engine.chart();
    // Every stored balance came from vouchers: no account keeps a balance that no
    // voucher carries. Documents keep their amounts to the cent, and so do their
    // vouchers, whatever the lines' prices and taxes add up to.
    for (const StoredBalances::Off &off : StoredBalances::offTheirVouchers(history.db()))
        ADD_FAILURE() << off.accountNo.toStdString() << ": stored " << off.stored << ", vouchers " << off.expected;
    EXPECT_EQ(history.db()
                  .scalar("SELECT COUNT(*) FROM bonds WHERE ABS(price * 100 - ROUND(price * 100)) > 0.0001")
                  .get<qint64>(),
              0);

    for (const LedgerPeriod &p : ledgerPeriods(history)) {
        SCOPED_TRACE(p.from.toString(Qt::ISODateWithMs).toStdString() + " - " +
                     p.to.toString(Qt::ISODateWithMs).toStdString());
        const auto figures = GeneralLedger::figures(engine, p.from, p.to);
        const auto all = GeneralLedger::listed(engine, figures, {}, QStringLiteral("all"), false);
        ASSERT_EQ(all.size(), chart.size());
        const GeneralLedgerSheet sheet =
            GeneralLedger::sheet(history.db(), engine, figures, all, p.from, p.to, true, {}, {});

        // (1) The period's debits and credits, and the trial balance of the closings.
        EXPECT_EQ(sheet.totalDebit, sheet.totalCredit);
        EXPECT_EQ(sheet.trialDebit, sheet.trialCredit);
        EXPECT_TRUE(sheet.balanced);
        Cents entryDebits = 0, entryCredits = 0, closings = 0;
        const Cents voucherCents = history.db()
                                       .scalar("SELECT COALESCE(SUM(CAST(ROUND(price * 100) AS INTEGER)), 0) FROM "
                                               "bonds WHERE createdAt >= ? AND createdAt < ?",
                                               Json::array({DateTimes::toIsoUtf8(p.from), DateTimes::toIsoUtf8(p.to)}))
                                       .get<qint64>();
        EXPECT_EQ(sheet.totalDebit, BalanceEngine::format(voucherCents));

        // (4) Each ledger: closing = opening + debits - credits = the trial figure.
        const AccountsBalancesSheet trial = AccountsBalances::sheet(engine, p.to, {}, {});
        std::map<QString, QString> trialFigures;
        for (const auto &r : trial.trial)
            trialFigures[r.accountNo] = r.debit.isEmpty() ? QStringLiteral("-") + r.credit : r.debit;
        for (size_t k = 0; k < all.size(); ++k) {
            const int i = all[k];
            const Account &a = chart[size_t(i)];
            const GeneralLedger::AccountFigures &f = figures[size_t(i)];
            SCOPED_TRACE(a.accountNo.toStdString());
            const auto ledger = GeneralLedger::ledgerOf(history.db(), engine, i, p.from, p.to);
            EXPECT_EQ(ledger.figures.opening, f.opening);
            EXPECT_EQ(ledger.figures.debit, f.debit);
            EXPECT_EQ(ledger.figures.credit, f.credit);
            EXPECT_EQ(ledger.figures.closing, f.opening + f.debit - f.credit);
            EXPECT_EQ(ledger.figures.closing, f.closing);
            EXPECT_EQ(ledger.entries.empty() ? f.opening : ledger.entries.back().balance, f.closing);
            const auto found = trialFigures.find(a.accountNo);
            EXPECT_EQ(found == trialFigures.end() ? QStringLiteral("0.00") : found->second,
                      BalanceEngine::format(f.closing));
            // The sheet's entries are the ledger's.
            EXPECT_EQ(sheet.accounts[k].entries.size(), ledger.entries.size());
            for (const auto &e : ledger.entries) {
                entryDebits += e.debit;
                entryCredits += e.credit;
            }
            closings += f.closing;
        }
        EXPECT_EQ(entryDebits, voucherCents);
        EXPECT_EQ(entryCredits, voucherCents);
        EXPECT_EQ(BalanceEngine::format(closings), sheet.totalClosing);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LedgerFigures, ::testing::Values(7u, 2025u, 90210u));

} // namespace
