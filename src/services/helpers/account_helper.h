#pragma once

#include "models/account.h"
#include "models/employee.h"
#include "services/helpers/filter.h"
#include "services/helpers/record_refusal.h"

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
    // Database errors (a duplicate accountNo or id) reach the caller. The account is
    // stored at 0 and a typed `balance` is posted as its opening voucher in the same
    // transaction (OpeningBalances). Refusals print a validation line and give their
    // RecordRefusal, nothing written: without the capital account "31" a typed balance
    // (NoParentAccount, OpeningBalances::noCapitalAccount()), a balance or a credit limit
    // above AmountLimit or not finite (AmountAboveLimit, AmountNotFinite).
    Saved<Account> createAccount(const Account &account);
    // Writes every field but the balance, which only vouchers move; the credit limit is
    // bounded as createAccount's.
    Saved<Account> updateAccount(const Account &account);
    // Deletes the account as one transaction that queues its deletion for the server;
    // refuses (0, the reason on the console) while deletionRefusal() gives a reason.
    int deleteAccount(const Account &account);
    // Why the stored account may not be deleted: its balance is not 0.00, or a voucher,
    // a sale or purchase document, a price quotation or a sub-account names it. None
    // for an account that may go (or is not stored).
    std::optional<QString> deletionRefusal(const Account &account) const;

    // What the employee form gathered: the salary account's name, the employee's
    // details that each of the three accounts carries, the salary and the advance limit.
    struct EmployeeDetails
    {
        QString name;
        std::optional<QString> idCard; // stored as the accounts' taxNo
        std::optional<QString> phone;
        std::optional<QString> address;
        double salary = 0;
        double advanceLimit = 0;
    };
    // The names of the withdrawals and petty-expenses accounts: the prefix, then the name.
    static inline const QString kAdvancePrefix = QStringLiteral("مسحوبات ");
    static inline const QString kExpensePrefix = QStringLiteral("نثريات ");
    // Stores the employee's three accounts, all or none (a second save after a failure
    // never makes a second salary account): the salary account under "511" (its credit
    // limit the salary), the withdrawals account under "12801" (the advance limit) and
    // the petty-expenses account under "518", the last two related to the salary
    // account. A new account takes the next number under its parent
    // (AccountNumbers::nextSubAccountNo) and a balance of 0; one of `stored` keeps its
    // id, number and present balance (the cached chart's). Throws std::runtime_error
    // when a parent account is missing or an account is refused; nothing is stored then.
    Employee saveEmployee(const EmployeeDetails &details, const std::optional<Employee> &stored);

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
