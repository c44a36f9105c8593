#pragma once

#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A group of items, table categories.
struct Category
{
    std::optional<QString> id;
    QString name; // Arabic, or the only name
    std::optional<QString> nameEn;
    // "sellAndPurchase", "sellOnly" or "purchaseOnly"; "adds" and "services" mark
    // the special categories of add-ons and services.
    QString type;
    std::optional<QString> image; // path of the picture file
    qint64 syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    Json toMap() const;
    // Sent for a creation and for a change alike.
    Json toServerUpdate() const;
    // Throws RecordFormatError when a value cannot be read.
    static Category fromMap(const Json &map);
    // The server's picture path means nothing here: a received category has none.
    static Category fromServer(const Json &json);

    QString displayName() const;

    bool operator==(const Category &) const = default;
};
