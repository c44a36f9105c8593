#include "services/account_chart.h"

#include "models/fields.h"
#include "services/database.h"
#include "services/listeners/database_listener.h"
#include "services/row_readers.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"

#include <cmath>
#include <unordered_set>

namespace {
QString idOf(const std::optional<QString> &id)
{
    return id.value_or(QString());
}

// A stored account whose balance or credit limit cannot be read (NULL, a text, NaN, an
// infinity) reads with 0 there and an error line, and one that cannot be read at all is
// left out with an error line: a stored value never stops the start.
std::optional<Account> readStoredAccount(Json row)
{
    const QString id = row["id"].is_string() ? qs(row["id"].get<std::string>()) : QStringLiteral("?");
    for (const char *column : {"balance", "creditLimit"}) {
        const Json &value = row[column];
        std::optional<double> number;
        if (value.is_number())
            number = value.get<double>();
        else if (value.is_string())
            number = Fields::parseDouble(value.get<std::string>());
        if (number && std::isfinite(*number))
            continue;
        qCWarning(lcStore, "Error reading account %s: its %s is not a number; it reads as 0", qUtf8Printable(id), column);
        row[column] = 0.0;
    }
    try {
        return Account::fromMap(row);
    } catch (const std::exception &e) {
        qCWarning(lcStore, "Error reading account %s: %s", qUtf8Printable(id), e.what());
        return std::nullopt;
    }
}
} // namespace

const Account *AccountChart::accountById(const QString &id) const
{
    const auto it = m_accountById.find(id);
    return it == m_accountById.end() ? nullptr : &m_accounts[it->second];
}

const Account *AccountChart::accountByNo(const QString &accountNo) const
{
    const auto it = m_accountByNo.find(accountNo);
    return it == m_accountByNo.end() ? nullptr : &m_accounts[it->second];
}

void AccountChart::reindex()
{
    m_accountById.clear();
    m_accountByNo.clear();
    // The first account of a key wins, as a search from the front of the list would.
    for (size_t i = 0; i < m_accounts.size(); ++i) {
        m_accountById.emplace(idOf(m_accounts[i].id), i);
        m_accountByNo.emplace(m_accounts[i].accountNo, i);
    }
}

std::vector<Account> AccountChart::readAccounts(Database &db)
{
    std::vector<Account> accounts;
    auto st = db.prepare("SELECT * FROM accounts");
    while (st.step()) {
        // The typed reader serves the usual row; an unreadable one, or an amount that is
        // not a finite number, is read by name with its error line. A failure of the
        // store itself (a column it had no memory to give) is no unreadable row.
        std::optional<Account> account;
        try {
            account = RowReaders::account(st);
        } catch (const RecordFormatError &) {
        }
        if (!account || !std::isfinite(account->balance) || !std::isfinite(account->creditLimit))
            account = readStoredAccount(st.row());
        if (account)
            accounts.push_back(std::move(*account));
    }
    return accounts;
}

void AccountChart::reload()
{
    m_accounts = readAccounts(m_db);
    reindex();
    Q_EMIT accountsChanged();
}

void AccountChart::replaceCachedAccount(const Account &account)
{
    const auto it = m_accountById.find(idOf(account.id));
    if (it == m_accountById.end())
        return;
    Account &cached = m_accounts[it->second];
    const bool renumbered = cached.accountNo != account.accountNo;
    cached = account;
    if (renumbered)
        reindex();
}

void AccountChart::removeCachedAccount(const QString &id)
{
    const auto before = m_accounts.size();
    std::erase_if(m_accounts, [&](const Account &a) { return idOf(a.id) == id; });
    if (m_accounts.size() != before) {
        reindex();
        Q_EMIT accountsChanged();
    }
}

void AccountChart::walk(const QString &accountId, double amount, bool debit)
{
    // Each move is added in the table, never written as a figure of the cache, so
    // that another writer's moves on the same store are kept; the cache then takes
    // the rows as stored. The chain is read from the cache, and the whole chain moves
    // in one statement that gives its rows back as stored.
    struct Move
    {
        std::string id;
        double amount;
    };
    std::vector<Move> chain;
    std::unordered_set<QString> visited; // a chain that loops back stops there
    const Account *account = accountById(accountId);
    while (account && visited.insert(idOf(account->id)).second) {
        const bool debtor = account->type == QLatin1String("debtor");
        chain.push_back({ss(idOf(account->id)), (debit == debtor) ? amount : -amount});
        if (!account->parentNo)
            break;
        account = accountByNo(*account->parentNo);
    }
    if (chain.empty())
        return;

    // UPDATE accounts SET balance = COALESCE(balance, 0) + CASE id WHEN ?1 THEN ?2 ...
    // END, syncStatus = 0, lastModified = ?L WHERE id IN (?1, ?3, ...) RETURNING *,
    // one text per length of chain.
    const int n = int(chain.size());
    const int stampIndex = 2 * n + 1;
    if (m_walkStatements.size() <= size_t(n))
        m_walkStatements.resize(size_t(n) + 1);
    std::string &sql = m_walkStatements[size_t(n)];
    if (sql.empty()) {
        sql = "UPDATE accounts SET balance = COALESCE(balance, 0) + CASE id";
        std::string ids;
        for (int k = 0; k < n; ++k) {
            sql += " WHEN ?" + std::to_string(2 * k + 1) + " THEN ?" + std::to_string(2 * k + 2);
            ids += (k ? ", ?" : "?") + std::to_string(2 * k + 1);
        }
        sql += " END, syncStatus = 0, lastModified = ?" + std::to_string(stampIndex) + " WHERE id IN (" + ids
               + ") RETURNING *";
    }
    std::vector<std::optional<Account>> stored(chain.size());
    {
        auto st = m_db.prepare(sql);
        for (int k = 0; k < n; ++k)
            st.bind(2 * k + 1, std::string_view(chain[size_t(k)].id)).bind(2 * k + 2, chain[size_t(k)].amount);
        const std::string stamp = DateTimes::toIsoUtf8(DateTimes::now());
        st.bind(stampIndex, std::string_view(stamp));
        while (st.step()) {
            Account row = RowReaders::account(st);
            const std::string id = ss(idOf(row.id));
            for (size_t k = 0; k < chain.size(); ++k)
                if (chain[k].id == id)
                    stored[k] = std::move(row);
        }
    }
    // Up the chain, as the moves were made one account after another.
    for (const std::optional<Account> &row : stored) {
        if (!row)
            continue;
        replaceCachedAccount(*row);
        DatabaseListener::fire(m_listener.onAccountUpdated, *row);
    }
}

void AccountChart::balanceTo(const QString &accountId, double amount)
{
    walk(accountId, amount, true);
}

void AccountChart::balanceFrom(const QString &accountId, double amount)
{
    walk(accountId, amount, false);
}
