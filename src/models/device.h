#pragma once

#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The one shop-and-device record (table `device`): the installation's identity
// toward the sync server, the shop's data printed on documents, the three document
// counters and the closing schedule of financial periods. It is received from the
// server and then changed only locally; it is never sent, so it has no server writer.
struct Device
{
    std::optional<QString> id;
    QString uuid;
    QString companyName;
    QString shopName;
    // Numbers of the last documents issued, as digits.
    QString currentSell;
    QString currentBuy;
    QString currentBond;
    std::optional<QString> shopNameEn;
    std::optional<QString> regNo;
    std::optional<QString> taxNo;
    std::optional<QString> address;
    std::optional<QString> addressEn;
    std::optional<QString> note;
    // Path of the logo picture; an empty text means no logo.
    std::optional<QString> logo;
    double taxPerc = 0;
    QStringList contacts;
    QDateTime lastClosing;
    int closeEvery = 0;
    QDateTime createdAt;
    int syncStatus = 0;
    QDateTime lastModified;

    // Row of `device`; "contacts" is split at every "," (an empty text gives one
    // empty line). Throws RecordFormatError.
    static Device fromMap(const Json &row);
    // The server's device object: the company's name under "company", the contact
    // lines as a list; syncStatus 1.
    static Device fromServer(const Json &object);

    Json toMap() const;

    bool operator==(const Device &) const = default;
};
