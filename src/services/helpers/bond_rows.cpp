#include "services/helpers/bond_rows.h"

#include "services/database.h"
#include "services/helpers/list_filters.h"
#include "services/row_readers.h"

std::vector<Bond> BondRows::find(const Filter &filter, const ListOptions &options) const
{
    std::vector<Bond> out;
    auto st = m_db.prepare(Query::select("bonds", filter, options));
    st.bindAll(filter.args);
    while (st.step()) {
        if (std::optional<Bond> bond = RowReaders::readOrSkip(st, "voucher", &RowReaders::bond))
            out.push_back(std::move(*bond));
    }
    return out;
}

int BondRows::count(const Filter &filter) const
{
    return static_cast<int>(m_db.scalar(Query::count("bonds", filter), filter.args).get<qint64>());
}

std::vector<Bond> BondRows::ofAccount(const QString &accountId, const QDateTime &from, const QDateTime &to) const
{
    Filter filter = Filters::vouchersOfAccount(accountId, from, to);
    // One beyond the program's bound (only a plain SQLite client writes such an amount)
    // counts in no sum: left out here, as the balance engine leaves it out and names it
    // in its one warning, rather than refused again by the reader with a note of its own.
    filter.clause = "(" + filter.clause + ") AND " + amountWithinSql("price");
    ListOptions options;
    options.orderBy = "createdAt, rowid";
    return find(filter, options);
}
