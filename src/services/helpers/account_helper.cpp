#include "services/helpers/account_helper.h"

#include "services/account_chart.h"
#include "services/atomically.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/document_counters.h"
#include "services/helpers/document_support.h"
#include "services/helpers/opening_vouchers.h"
#include "services/helpers/record_rows.h"
#include "services/helpers/row_stamp.h"
#include "services/listeners/database_listener.h"
#include "services/row_readers.h"
#include "services/shop_state.h"
#include "services/store_texts.h"
#include "utils/console.h"
#include "utils/date_time.h"

#include <stdexcept>

namespace {
Json freshRow(const Account &account)
{
    return stampedRow(account.toMap());
}
} // namespace

std::optional<Account> AccountHelper::findAccount(const QString &id) const
{
    return AccountRows(m_db).byId(id);
}

// Each write and its queue row are one transaction; on a failure the service reloads
// the cached chart, so it never keeps what was rolled back.
Saved<Account> AccountHelper::createAccount(const Account &given)
{
    const Account account = StoreTexts::cleaned(given);
    // Amounts beyond what the program takes are refused before anything is written.
    if (auto refused = DocumentSupport::amountsRefusal("accounts", account.id, {account.balance, account.creditLimit}))
        return *refused;
    const bool typed = BalanceEngine::toCents(account.balance) != 0;
    if (typed && !OpeningBalances::canPost(m_chart)) {
        const QString text = OpeningBalances::noCapitalAccount();
        DatabaseListener::notifyValidationError(QStringLiteral("accounts"), account.id.value_or(QStringLiteral("new")),
                                                text);
        return RecordRefusal{RecordRefusal::Reason::NoParentAccount, text};
    }
    std::optional<Account> stored;
    m_atomically([&] {
        // A new account starts at 0; a typed balance reaches it by its opening voucher.
        Json row = freshRow(account);
        row["balance"] = 0.0;
        m_db.insert("accounts", row);
        const QString id = qs(row["id"].get<std::string>());
        stored = findAccount(id);
        if (!stored)
            return;
        // The new account joins the cached chart (the service reloads it whole).
        m_chartAdded();
        DatabaseListener::fire(m_listener.onAccountCreated, *stored);
        if (typed) {
            OpeningBalances::post(m_chart, m_counters, m_state, m_bonds, id, account.balance, DateTimes::now());
            stored = findAccount(id);
        }
    });
    return stored;
}

Saved<Account> AccountHelper::updateAccount(const Account &given)
{
    const Account account = StoreTexts::cleaned(given);
    // The stored balance stays as it is: only the limit is written.
    if (auto refused = DocumentSupport::amountsRefusal("accounts", account.id, {account.creditLimit}))
        return *refused;
    std::optional<Account> stored;
    m_atomically([&] {
        // Only vouchers move a balance: the stored one stays whatever the record holds.
        Json row = freshRow(account);
        row.erase("balance");
        m_db.update("accounts", row, "id=?", Json::array({row["id"]}));
        stored = findAccount(qs(row["id"].get<std::string>()));
        if (!stored)
            return;
        m_chart.replaceCachedAccount(*stored);
        DatabaseListener::fire(m_listener.onAccountUpdated, *stored);
    });
    return stored;
}

int AccountHelper::deleteAccount(const Account &account)
{
    const QString id = account.id.value_or(QString());
    int deleted = 0;
    m_atomically([&] {
        // Checked inside the transaction: nothing can name the account between the check and the deletion.
        if (const auto refusal = deletionRefusal(account)) {
            DatabaseListener::notifyValidationError(QStringLiteral("accounts"), id, *refusal);
            return;
        }
        m_db.execute("UPDATE accounts SET syncStatus = -1, lastModified = ? WHERE id=?",
                     Json::array({ss(DateTimes::toIso(DateTimes::now())), ss(id)}));
        deleted = m_db.execute("DELETE FROM accounts WHERE id = ?", Json::array({ss(id)}));
        m_chart.removeCachedAccount(id);
        // A deletion stored without its queue row would come back with the next recovery.
        if (deleted > 0)
            DatabaseListener::fire(m_listener.onAccountDeleted, id);
    });
    return deleted;
}

std::optional<QString> AccountHelper::deletionRefusal(const Account &account) const
{
    const QString id = account.id.value_or(QString());
    const auto row = m_db.queryOne("SELECT balance, accountNo FROM accounts WHERE id = ?", Json::array({ss(id)}));
    if (!row)
        return std::nullopt;
    const Json &balance = (*row)["balance"];
    if (balance.is_number() && DocumentSupport::cents(balance.get<double>()) != 0)
        return QStringLiteral("Account has a balance");
    const Json idArg = Json::array({ss(id)});
    const auto names = [this](const std::string &sql, const Json &args) {
        return m_db.queryOne(sql, args).has_value();
    };
    if (names("SELECT 1 FROM bonds WHERE fromAccount = ? LIMIT 1", idArg)
        || names("SELECT 1 FROM bonds WHERE toAccount = ? LIMIT 1", idArg))
        return QStringLiteral("Account has vouchers");
    if (names("SELECT 1 FROM sales WHERE customer = ? LIMIT 1", idArg)
        || names("SELECT 1 FROM purchases WHERE supplier = ? LIMIT 1", idArg))
        return QStringLiteral("Account has documents");
    if (names("SELECT 1 FROM price_previews WHERE customer = ? LIMIT 1", idArg))
        return QStringLiteral("Account has price quotations");
    const Json &accountNo = (*row)["accountNo"];
    if (accountNo.is_string() && names("SELECT 1 FROM accounts WHERE parentNo = ? LIMIT 1", Json::array({accountNo})))
        return QStringLiteral("Account has sub-accounts");
    return std::nullopt;
}

