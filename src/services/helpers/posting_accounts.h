#pragma once

#include "models/account.h"
#include "services/helpers/document_support.h"

#include <QString>
#include <QStringList>
#include <vector>

class AccountChart;
class Database;

// The accounts a refund or a note posts to, read from the store when it is checked and
// again inside the document's transaction (a few rows, by number and by id), rather
// than from the chart the program cached: an account another client deleted, renumbered
// or made again under another id while the program runs is seen as the store holds it.
class PostingAccounts
{
public:
    // Reads through `db` the first account (in the order the rows are stored, as the
    // cached chart looks them up) of each number, and the account of each id.
    PostingAccounts(Database &db, const AccountChart &cached, const QStringList &numbers, const QStringList &ids);

    // As the store holds it; null when it holds none.
    const Account *byNo(const QString &accountNo) const;
    const Account *byId(const QString &id) const;

    // Whether the cached chart holds each account read as the store does (its id,
    // number, parent and type) and none that the store no longer has: when it does not,
    // the voucher writer, which walks the cached chart, needs it read again.
    bool cacheAgrees() const;

    // An account a voucher needs that the store does not hold, named as it was last
    // known: by number, with the cached chart's name, else the seeded chart's; by id,
    // with the cached chart's number and name, else the name its vouchers carry.
    DocumentSupport::MissingAccount missingNo(const QString &accountNo) const;
    DocumentSupport::MissingAccount missingId(const QString &id, const QString &voucherName) const;

private:
    const AccountChart &m_cached;
    QStringList m_numbers;
    QStringList m_ids;
    std::vector<Account> m_accounts;
};
