#include "services/helpers/bond_helper.h"

#include "services/database_service.h"
#include "utils/date_time.h"

std::optional<Bond> BondHelper::findBond(const QString &id) const
{
    if (auto row = m_db.queryOne("SELECT * FROM bonds WHERE id=?", Json::array({ss(id)})))
        return Bond::fromMap(*row);
    return std::nullopt;
}

std::vector<Bond> BondHelper::findBonds(const Filter &filter, const ListOptions &options) const
{
    std::vector<Bond> out;
    for (const auto &row : m_db.query(Query::select("bonds", filter, options), filter.args))
        out.push_back(Bond::fromMap(row));
    return out;
}

int BondHelper::countBonds(const Filter &filter) const
{
    return static_cast<int>(m_db.scalar(Query::count("bonds", filter), filter.args).get<qint64>());
}

std::optional<Bond> BondHelper::createBond(const Bond &bond)
{
    std::optional<Bond> stored;
    const bool nested = m_db.inTransaction();
    try {
        m_service.atomically([&] {
            Json row = bond.toMap();
            row["syncStatus"] = 0;
            row["lastModified"] = ss(DateTimes::toIso(DateTimes::now()));
            m_db.insert("bonds", row);
            stored = findBond(qs(row["id"].get<std::string>()));
            if (!stored)
                return;
            m_service.balanceFrom(stored->fromAccount, stored->price);
            m_service.balanceTo(stored->toAccount, stored->price);
            m_service.increaseBond();
            DatabaseListener::fire(m_service.listener().onBondCreated, *stored);
        });
    } catch (...) {
        if (nested) {
            // Only this voucher's savepoint was rolled back and the caller's
            // transaction may go on: drop what the caches took from it now.
            try {
                m_service.reloadAccounts();
                m_service.reloadDeviceRow();
            } catch (...) {
                // The voucher's own error is the one the caller needs.
            }
        }
        throw;
    }
    return stored;
}
