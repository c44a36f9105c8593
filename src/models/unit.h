#pragma once

#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A unit of measure (piece, box, ...), table units.
struct Unit
{
    std::optional<QString> id;
    QString name;
    std::optional<QString> nameEn;
    qint64 syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    Json toMap() const;
    // Sent for a creation and for a change alike.
    Json toServerUpdate() const;
    // Throws RecordFormatError when a value cannot be read.
    static Unit fromMap(const Json &map);
    // A unit object from the server: its "_id" taken as the id, sync status 1,
    // otherwise read as a row.
    static Unit fromServer(const Json &json);

    bool operator==(const Unit &) const = default;
};
