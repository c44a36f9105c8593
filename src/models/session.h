#pragma once

#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A cashier shift of one user (table `sessions`); open while `finished` is none.
struct Session
{
    std::optional<QString> id;
    QString user;
    QString userName;
    QDateTime started;
    std::optional<QDateTime> finished;
    int syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    bool isOpen() const { return !finished.has_value(); }

    // Row of `sessions`; throws RecordFormatError.
    static Session fromMap(const Json &row);
    // A downloaded shift: "_id" becomes the id and syncStatus is 1.
    static Session fromServer(const Json &object);

    // Row map; "finished" is left out while the shift is open, so an update with
    // it keeps a stored end time.
    Json toMap() const;
    // The server form for creates and updates alike; "finished" always present.
    Json toServerUpdate() const;

    bool operator==(const Session &) const = default;
};
