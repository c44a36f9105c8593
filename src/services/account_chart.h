#pragma once

#include "models/account.h"

#include <QObject>
#include <string>
#include <unordered_map>
#include <vector>

class Database;
class DatabaseListener;

// The chart of accounts as the program keeps it in memory: the list, its look-ups by
// id and by number, and the moves of a voucher that run up the tree of accounts.
class AccountChart : public QObject
{
    Q_OBJECT
public:
    AccountChart(Database &db, DatabaseListener &listener) : m_db(db), m_listener(listener) {}

    const std::vector<Account> &accounts() const { return m_accounts; }
    // Look-ups in the cached chart without scanning it.
    const Account *accountById(const QString &id) const;
    const Account *accountByNo(const QString &accountNo) const;

    // The chart as the cache holds it, read from `db` (any connection, any thread):
    // an unreadable balance or credit limit reads as 0, an unreadable account is left out.
    static std::vector<Account> readAccounts(Database &db);
    void reload();
    void replaceCachedAccount(const Account &account);
    void removeCachedAccount(const QString &id);

    // Move an amount into (debit) or out of (credit) an account and its ancestors.
    void balanceTo(const QString &accountId, double amount);
    void balanceFrom(const QString &accountId, double amount);

Q_SIGNALS:
    void accountsChanged();

private:
    void reindex();
    void walk(const QString &accountId, double amount, bool debit);

    Database &m_db;
    DatabaseListener &m_listener;
    std::vector<Account> m_accounts;
    std::unordered_map<QString, size_t> m_accountById;
    std::unordered_map<QString, size_t> m_accountByNo;
    // The statements of the balance walk, by the length of the chain.
    std::vector<std::string> m_walkStatements;
};
