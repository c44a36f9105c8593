/*
 * Reads the few accounts a posting needs in one query when the object is built, then answers
 * lookups from that copy. The lookups by number and id, the comparison with the cached chart and
 * the naming of missing accounts work on it without querying again, so later changes in the store
 * need a new object. Returned pointers point into the copy and last no longer than the object.
 */
#include "services/helpers/posting_accounts.h"

#include "services/account_chart.h"
#include "services/database.h"
#include "services/helpers/seeded_chart.h"

#include <algorithm>

PostingAccounts::PostingAccounts(Database &db, const AccountChart &cached, const QStringList &numbers,
                                 const QStringList &ids)
    : m_cached(cached), m_numbers(numbers), m_ids(ids)
{
    // Empty ids name no account, and byId() answers null for them too. With nothing left to ask
    // for, the query is skipped, as its WHERE would have no condition.
    m_ids.removeAll(QString());
    if (m_numbers.isEmpty() && m_ids.isEmpty())
        return;
    std::string sql = "SELECT id, name, accountNo, parentNo, type FROM accounts WHERE ";
    Json args = Json::array();
    // Builds one condition and appends its values to `args`: two ids give "id IN (?, ?)". Numbers
    // must be added before ids in both the text and `args`, since the marks are bound by position.
    const auto in = [&](const char *column, const QStringList &values) {
        std::string marks;
        for (const QString &value : values) {
            marks += marks.empty() ? "?" : ", ?";
            args.push_back(ss(value));
        }
        return std::string(column) + " IN (" + marks + ")";
    };
    if (!m_numbers.isEmpty())
        sql += in("accountNo", m_numbers);
    if (!m_ids.isEmpty())
        sql += (m_numbers.isEmpty() ? "" : " OR ") + in("id", m_ids);
    // The row order decides which account byNo() finds when several share a number: the one stored
    // first.
    auto st = db.prepare(sql + " ORDER BY rowid");
    st.bindAll(args);
    while (st.step()) {
        Account a;
        a.id = st.isNull(0) ? QString() : st.text(0);
        a.name = st.isNull(1) ? QString() : st.text(1);
        a.accountNo = st.isNull(2) ? QString() : st.text(2);
        // A null parent stays unset rather than becoming an empty text, because cacheAgrees()
        // compares the parents as they are.
        if (!st.isNull(3))
            a.parentNo = st.text(3);
        a.type = st.isNull(4) ? QString() : st.text(4);
        m_accounts.push_back(std::move(a));
    }
}

const Account *PostingAccounts::byNo(const QString &accountNo) const
{
    const auto it = std::find_if(m_accounts.begin(), m_accounts.end(),
                                 [&](const Account &a) { return a.accountNo == accountNo; });
    return it == m_accounts.end() ? nullptr : &*it;
}

const Account *PostingAccounts::byId(const QString &id) const
{
    const auto it = std::find_if(m_accounts.begin(), m_accounts.end(), [&](const Account &a) { return a.id == id; });
    return it == m_accounts.end() || id.isEmpty() ? nullptr : &*it;
}

bool PostingAccounts::cacheAgrees() const
{
    for (const Account &stored : m_accounts) {
        const Account *cached = m_cached.accountById(stored.id.value_or(QString()));
        if (!cached || cached->accountNo != stored.accountNo || cached->parentNo != stored.parentNo
            || cached->type != stored.type)
            return false;
    }
    // Catches what the rows alone do not show: a number held on one side only, or one whose first
    // account differs between store and cache. A number missing from both counts as agreement.
    for (const QString &no : m_numbers) {
        const Account *stored = byNo(no);
        const Account *cached = m_cached.accountByNo(no);
        if (!stored != !cached || (stored && stored->id != cached->id))
            return false;
    }
    for (const QString &id : m_ids)
        if (!byId(id) && m_cached.accountById(id))
            return false;
    return true;
}

DocumentSupport::MissingAccount PostingAccounts::missingNo(const QString &accountNo) const
{
    if (const Account *cached = m_cached.accountByNo(accountNo))
        return {accountNo, cached->name};
    for (const Account &seeded : SeededChart::accounts())
        if (seeded.accountNo == accountNo)
            return {accountNo, seeded.name};
    return {accountNo, QString()};
}

DocumentSupport::MissingAccount PostingAccounts::missingId(const QString &id, const QString &voucherName) const
{
    if (const Account *cached = m_cached.accountById(id))
        return {cached->accountNo, cached->name};
    return {QString(), voucherName};
}
