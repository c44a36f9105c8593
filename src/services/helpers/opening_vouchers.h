#pragma once

#include <QDateTime>
#include <QString>

class AccountChart;
struct Account;
class BondHelper;
class Database;
class DocumentCounters;
class ShopState;

// An opening voucher: a balance typed for an account, posted between the account and
// the capital account "31" on the side that gives the account that balance.
namespace OpeningBalances {

inline const QString kCapitalNo = QStringLiteral("31");
inline const QString kVoucherType = QStringLiteral("opening_balance");

// The note of an opening voucher, in the active language.
QString note();
// The refusal of a typed balance where the chart has no capital account "31".
QString noCapitalAccount();
// The capital account and every account above it: no voucher against "31" changes
// their own figures.
bool onCapitalChain(const AccountChart &chart, const Account &account);
// True when the cached chart holds the capital account.
bool canPost(const AccountChart &chart);

// Posts `balance` (on the account's normal side, either sign, to the cent; nothing
// below half a cent) for the cached account with id `accountId` as one opening
// voucher dated `at`, signed by the signed-in user ("system" with nobody signed in).
// Runs inside the caller's transaction (the voucher writer's savepoint otherwise).
// Throws std::invalid_argument with noCapitalAccount() when the chart has no "31",
// and std::invalid_argument when the account is the capital account or one above it
// (no voucher against "31" can give it a balance of its own).
void post(const AccountChart &chart, DocumentCounters &counters, const ShopState &state, BondHelper &bonds,
          const QString &accountId, double balance, const QDateTime &at);
// Posts `balance` for the cached account with id `accountId`, one of the capital chain,
// as one opening voucher between it and the account above it (`aboveId`): the account
// gets the balance, and the account above, which holds the account's figure too, is left
// where it was. So a typed balance that moved no account above it is carried by a
// voucher, as every other typed balance is. Throws std::invalid_argument when either
// account is not in the cached chart or they are the same.
void postAgainstAbove(const AccountChart &chart, DocumentCounters &counters, const ShopState &state,
                      BondHelper &bonds, const QString &accountId, const QString &aboveId, double balance,
                      const QDateTime &at);

// A conversion of older stores made once is marked by a row of `sync_metadata` whose
// `tableName` is its mark (the store's PRAGMA user_version stays 1 for ever).
inline const QString kBalancesMark = QStringLiteral("converted:opening-balances");
inline const QString kStockMark = QStringLiteral("converted:opening-stock");
// The typed openings of the capital chain are vouchers too (OpeningBalances::convertStoredParts).
inline const QString kCapitalMark = QStringLiteral("converted:capital-openings");
bool converted(Database &db, const QString &mark);
// Writes the mark (inside the caller's transaction when there is one).
void markConverted(Database &db, const QString &mark);

} // namespace OpeningBalances
