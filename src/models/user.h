#pragma once

#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// A person who signs in (table `users`), with the permission keys they hold.
struct User
{
    std::optional<QString> id;
    QString name;
    // Sign-in name; unique in the table.
    QString username;
    QStringList roles;
    // Kept exactly as the user form or the seed data gave it.
    QString password;
    int syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    // The 17 permission keys, in the order the administrator is seeded with them.
    static const QStringList &permissionKeys();

    bool hasPermission(const QString &key) const;
    // An administrator holds every permission key (duplicates or unknown keys do
    // not make up for a missing one).
    bool isAdministrator() const;

    // Row of `users`; "roles" is split at every "," (an empty text gives one empty
    // key, which grants nothing). Throws RecordFormatError.
    static User fromMap(const Json &row);
    // Server object: "roles" arrives as a list; syncStatus 1.
    static User fromServer(const Json &object);

    Json toMap() const;
    // The server form for creates and updates alike.
    Json toServerUpdate() const;

    bool operator==(const User &) const = default;
};
