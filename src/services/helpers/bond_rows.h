#pragma once

#include "models/bond.h"
#include "services/helpers/filter.h"

#include <QDateTime>
#include <QString>
#include <vector>

class Database;

// The reads of the vouchers (table `bonds`) through one connection, of any thread.
// BondHelper reads through it on the interface thread, the voucher list and the account
// statement on the store reader's.
class BondRows final
{
public:
    explicit BondRows(Database &db) : m_db(db) {}

    std::vector<Bond> find(const Filter &filter = {}, const ListOptions &options = {}) const;
    int count(const Filter &filter = {}) const;
    // The vouchers that credit or debit the account `accountId` from `from` up to, not
    // including, `to`, in the order they were made (their time, then the order they were
    // stored in). A voucher whose amount is beyond the program's bound (AmountLimit) is
    // left out.
    std::vector<Bond> ofAccount(const QString &accountId, const QDateTime &from, const QDateTime &to) const;

private:
    Database &m_db;
};
