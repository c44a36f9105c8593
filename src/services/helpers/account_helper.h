#pragma once

#include "models/account.h"
#include "models/employee.h"
#include "services/helpers/filter.h"

#include <functional>
#include <optional>
#include <vector>

class Database;
class AccountChart;
class Atomically;
class BondHelper;
class DatabaseListener;
class DocumentCounters;
class ShopState;

// The repository of table `accounts`; keeps the service's cached chart in step.
class AccountHelper
{
public:
    AccountHelper(Database &db, DatabaseListener &listener, AccountChart &chart, const Atomically &atomically,
                  DocumentCounters &counters, const ShopState &state, BondHelper &bonds,
                  std::function<void()> chartAdded)
        : m_db(db), m_listener(listener), m_chart(chart), m_atomically(atomically), m_counters(counters), m_state(state),
          m_bonds(bonds), m_chartAdded(std::move(chartAdded))
    {
    }

    std::optional<Account> findAccount(const QString &id) const;
    // Never fails: an error prints "Error finding accounts: ..." and gives an empty list.
    std::vector<Account> findAccounts(const Filter &filter = {}, const ListOptions &options = {}) const;
    int countAccounts(const Filter &filter = {}) const;
    // Database errors (a duplicate accountNo or id) reach the caller. The account is
    // stored at 0 and a typed `balance` is posted as its opening voucher in the same
    // transaction (OpeningBalances); without the capital account "31" a typed balance
    // is refused (std::invalid_argument, OpeningBalances::noCapitalAccount()), and so are
    // a balance or a credit limit above AmountLimit or not finite (the helpers' refusal).
    std::optional<Account> createAccount(const Account &account);
    // Writes every field but the balance, which only vouchers move; the credit limit is
    // bounded as createAccount's.
    std::optional<Account> updateAccount(const Account &account);
    // Deletes the account as one transaction that queues its deletion for the server;
    // refuses (0, the reason on the console) while deletionRefusal() gives a reason.
    int deleteAccount(const Account &account);
    // Why the stored account may not be deleted: its balance is not 0.00, or a voucher,
    // a sale or purchase document, a price quotation or a sub-account names it. None
    // for an account that may go (or is not stored).
    std::optional<QString> deletionRefusal(const Account &account) const;
    // Up to 12 employees; never fails ("Error finding employees: ...").
    std::vector<Employee> findEmployees(const Filter &filter, int offset, ListOrder order) const;

private:
    Database &m_db;
    DatabaseListener &m_listener;
    AccountChart &m_chart;
    const Atomically &m_atomically;
    DocumentCounters &m_counters;
    const ShopState &m_state;
    BondHelper &m_bonds;
    std::function<void()> m_chartAdded;
};
