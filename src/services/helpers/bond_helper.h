#pragma once

#include "models/bond.h"
#include "services/helpers/filter.h"

#include <optional>
#include <vector>

class Database;
class DatabaseService;

// The repository of table `bonds`. createBond is the only writer of vouchers and
// the only operation that moves account balances.
class BondHelper
{
public:
    BondHelper(Database &db, DatabaseService &service) : m_db(db), m_service(service) {}

    std::optional<Bond> findBond(const QString &id) const;
    std::vector<Bond> findBonds(const Filter &filter = {}, const ListOptions &options = {}) const;
    int countBonds(const Filter &filter = {}) const;

    // Stores the voucher, moves the credited account's chain and then the debited
    // account's chain, advances the voucher counter and announces the voucher, all
    // as one transaction (a savepoint inside a caller's transaction). On any failure
    // nothing of it is stored, the cached accounts and device are re-read and the
    // error reaches the caller. Throws std::invalid_argument ("Amounts must be finite
    // numbers") for an amount that is NaN or infinite, before anything is written;
    // checks nothing else: the callers validate their input.
    std::optional<Bond> createBond(const Bond &bond);

private:
    Database &m_db;
    DatabaseService &m_service;
};
