/*
 * Turns a typed opening balance into a single voucher between two accounts, and keeps the marks of
 * one-time store conversions in sync_metadata. The two posting functions differ in their counter
 * account, the capital account or a given account above, and both hand the balance in whole cents
 * to postBetween, which picks the direction and writes through BondHelper. Bad input and a voucher
 * that cannot be read back are reported by exceptions, so a normal return means posted or nothing
 * to post.
 */
#include "services/helpers/opening_vouchers.h"

#include "l10n/s.h"
#include "models/bond.h"
#include "services/account_chart.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/document_counters.h"
#include "services/helpers/bond_helper.h"
#include "services/shop_state.h"
#include "utils/date_time.h"

#include <cmath>
#include <stdexcept>

namespace OpeningBalances {

// The capital account and every account above it: no voucher against "31" changes
// their own figures.
bool onCapitalChain(const AccountChart &chart, const Account &account)
{
    // Climbs from the capital account through parentNo and compares ids on the way. The 64 steps
    // bound the climb, so parents that point at each other in a ring cannot loop for ever.
    const Account *at = chart.accountByNo(kCapitalNo);
    for (int steps = 0; at && steps < 64; ++steps) {
        if (at->id == account.id)
            return true;
        if (!at->parentNo)
            break;
        at = chart.accountByNo(*at->parentNo);
    }
    return false;
}

QString note()
{
    return S::t("Opening balance", "رصيد افتتاحي");
}

QString noCapitalAccount()
{
    return S::t("No capital account 31: an opening balance cannot be posted",
                "لا يوجد حساب رأس المال 31: لا يمكن تسجيل رصيد افتتاحي");
}

bool canPost(const AccountChart &chart)
{
    return chart.accountByNo(kCapitalNo) != nullptr;
}

namespace {

// One opening voucher giving `account` `cents` on its normal side, against `counter`.
void postBetween(DocumentCounters &counters, const ShopState &state, BondHelper &bonds, const Account &account,
                 const Account &counter, BalanceEngine::Cents cents, const QDateTime &at)
{
    // Debit-positive: a "debtor" account gets its balance as a debit, any other as a credit.
    const BalanceEngine::Cents debit = account.type == QLatin1String("debtor") ? cents : -cents;
    // The direction carries the sign and the price is always positive. 25.50 for a "debtor"
    // account is 2550 cents, debit 2550: from the counter account to this one, price 25.5. The
    // same balance on any other type gives debit -2550 and goes from this account to the counter
    // account.
    Bond bond;
    bond.serialNo = counters.getCurrentBondNo();
    const bool intoAccount = debit > 0;
    const Account &from = intoAccount ? counter : account;
    const Account &to = intoAccount ? account : counter;
    bond.fromAccount = from.id.value_or(QString());
    bond.fromName = from.name;
    bond.toAccount = to.id.value_or(QString());
    bond.toName = to.name;
    bond.price = double(debit > 0 ? debit : -debit) / 100.0;
    bond.type = kVoucherType;
    bond.note = note();
    bond.createdAt = at;
    // A signed-in user without an id is written as "system" but keeps their own name.
    const auto &user = state.user();
    bond.user = user && user->id ? *user->id : QStringLiteral("system");
    bond.userName = user ? user->name : QStringLiteral("system");
    if (!bonds.createBond(bond))
        throw std::runtime_error("The opening voucher could not be read back");
}

} // namespace

void post(const AccountChart &chart, DocumentCounters &counters, const ShopState &state, BondHelper &bonds,
          const QString &accountId, double balance, const QDateTime &at)
{
    // Checked before the conversion to cents, because NaN and infinity have no whole number of
    // cents.
    if (!std::isfinite(balance))
        throw std::invalid_argument("An opening balance must be a finite number");
    const Account *capital = chart.accountByNo(kCapitalNo);
    if (!capital)
        throw std::invalid_argument(noCapitalAccount().toStdString());
    const Account *account = chart.accountById(accountId);
    if (!account)
        throw std::invalid_argument("The account of an opening balance is not in the chart");
    // The zero test comes before the capital chain test, so a zero balance for the capital account
    // itself returns quietly. A chart without the capital account is refused even for zero.
    const BalanceEngine::Cents cents = BalanceEngine::toCents(balance);
    if (cents == 0)
        return;
    if (onCapitalChain(chart, *account))
        throw std::invalid_argument("An opening balance of the capital account or of an account above it cannot be "
                                    "posted against the capital account");
    postBetween(counters, state, bonds, *account, *capital, cents, at);
}

void postAgainstAbove(const AccountChart &chart, DocumentCounters &counters, const ShopState &state,
                      BondHelper &bonds, const QString &accountId, const QString &aboveId, double balance,
                      const QDateTime &at)
{
    // That `aboveId` really lies above the account is not checked here, only that both are in the
    // chart and differ: the caller must pass the right pair.
    if (!std::isfinite(balance))
        throw std::invalid_argument("An opening balance must be a finite number");
    const Account *account = chart.accountById(accountId);
    const Account *above = chart.accountById(aboveId);
    if (!account || !above || accountId == aboveId)
        throw std::invalid_argument("The accounts of an opening balance are not in the chart");
    if (const BalanceEngine::Cents cents = BalanceEngine::toCents(balance); cents != 0)
        postBetween(counters, state, bonds, *account, *above, cents, at);
}

bool converted(Database &db, const QString &mark)
{
    return db.scalar("SELECT COUNT(*) FROM sync_metadata WHERE tableName = ?", Json::array({ss(mark)})).get<qint64>() > 0;
}

void markConverted(Database &db, const QString &mark)
{
    // Only the presence of the row counts for converted(); lastSync just holds the moment of
    // marking.
    db.upsert("sync_metadata", Json{{"tableName", ss(mark)}, {"lastSync", ss(DateTimes::toIso(DateTimes::now()))}});
}

} // namespace OpeningBalances
