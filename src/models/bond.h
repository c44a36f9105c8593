#pragma once

#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A voucher (table bonds): one amount moved from one account to another.
struct Bond
{
    std::optional<QString> id;
    QString serialNo;    // nine-digit voucher number
    QString fromAccount; // id of the account credited
    QString fromName;    // its name at posting time
    QString toAccount;   // id of the account debited
    QString toName;
    QString user; // id of the user who made it
    QString userName;
    // "incoming", "outgoing", "transfer", or the code of the document posting
    // ("sale_cash", "return", "purchase_delayed", ...); any text is accepted.
    QString type;
    std::optional<QString> note;
    double price = 0; // positive
    QDateTime createdAt;
    qint64 syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    // Row form; an id-less voucher gets a fresh id in the map only.
    Json toMap() const;
    // Sent for a creation and for a change alike.
    Json toServerUpdate() const;

    // Throws RecordFormatError when a value cannot be read.
    static Bond fromMap(const Json &map);
    static Bond fromServer(const Json &json);

    bool operator==(const Bond &) const = default;

private:
    Json form(Json id, bool withSyncStatus) const;
};
