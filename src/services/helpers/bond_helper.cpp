#include "services/helpers/bond_helper.h"

#include "services/database_service.h"
#include "services/helpers/document_support.h"
#include "services/row_readers.h"
#include "utils/date_time.h"

#include <cmath>
#include <stdexcept>

std::optional<Bond> BondHelper::findBond(const QString &id) const
{
    if (auto row = m_db.queryOne("SELECT * FROM bonds WHERE id=?", Json::array({ss(id)})))
        return Bond::fromMap(*row);
    return std::nullopt;
}

std::vector<Bond> BondHelper::findBonds(const Filter &filter, const ListOptions &options) const
{
    std::vector<Bond> out;
    auto st = m_db.prepare(Query::select("bonds", filter, options));
    st.bindAll(filter.args);
    while (st.step())
        out.push_back(RowReaders::bond(st));
    return out;
}

int BondHelper::countBonds(const Filter &filter) const
{
    return static_cast<int>(m_db.scalar(Query::count("bonds", filter), filter.args).get<qint64>());
}

namespace {
// Raised inside the transaction when the voucher cannot be read back, so that the
// counter advanced for it is rolled back with it.
struct NotReadBack
{
};
} // namespace

std::optional<Bond> BondHelper::createBond(const Bond &bond)
{
    // A NaN would be stored as NULL and an infinity would stay in every balance above it.
    if (!std::isfinite(bond.price))
        throw std::invalid_argument(DocumentSupport::kAmountsNotFinite.toStdString());
    std::optional<Bond> stored;
    const bool nested = m_db.inTransaction();
    // When only this voucher's savepoint is rolled back the caller's transaction
    // may go on: the caches drop what they took from the voucher (an outermost
    // transaction reloads them itself).
    auto resyncCaches = [&] {
        if (!nested)
            return;
        try {
            m_service.reloadAccounts();
            m_service.reloadDeviceRow();
        } catch (...) {
            // The voucher's own error is the one the caller needs.
        }
    };
    try {
        m_service.atomically([&] {
            Json row = bond.toMap();
            row["syncStatus"] = 0;
            row["lastModified"] = ss(DateTimes::toIso(DateTimes::now()));
            m_db.insert("bonds", row);
            stored = findBond(qs(row["id"].get<std::string>()));
            if (!stored)
                throw NotReadBack{};
            m_service.balanceFrom(stored->fromAccount, stored->price);
            m_service.balanceTo(stored->toAccount, stored->price);
            m_service.increaseBond();
            DatabaseListener::fire(m_service.listener().onBondCreated, *stored);
        });
    } catch (const NotReadBack &) {
        resyncCaches();
        return std::nullopt;
    } catch (...) {
        resyncCaches();
        throw;
    }
    return stored;
}
