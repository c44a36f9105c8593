#pragma once

#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One account of the chart of accounts (table accounts). Customers, suppliers
// and employees are accounts too.
struct Account
{
    std::optional<QString> id;
    QString name;
    QString accountNo; // begins with the numbers of its ancestors
    bool isGeneral = false; // one of the six roots
    bool isPrimary = false; // a group account holding sub-accounts
    QString type;           // "debtor", or credit-normal for any other value
    QString subType;        // "budget", "profits_and_losses" or "trading"
    std::optional<QString> phone;
    double balance = 0; // positive on the account's normal side
    double creditLimit = 0;
    std::optional<QString> taxNo; // an employee's identity card number
    std::optional<QString> parentNo;
    std::optional<QString> relatedTo; // an employee's further accounts: the salary account's id
    std::optional<QString> address;
    qint64 syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    // Row form; an id-less account gets a fresh id in the map only.
    Json toMap() const;
    // The balance travels as 0 on creation: the server builds it from the vouchers.
    Json toServerCreate() const;
    Json toServerUpdate() const;

    // Throws RecordFormatError when a value cannot be read.
    static Account fromMap(const Json &map);
    static Account fromServer(const Json &json);

    // The account search of the customer and supplier pickers: the accounts whose name,
    // number, phone or tax number holds `query` as typed (case kept), in their order.
    static std::vector<Account> matching(const QString &query, const std::vector<Account> &accounts);

    bool operator==(const Account &) const = default;

private:
    Json serverForm(bool withBalance) const;
};
