#pragma once

#include "utils/json.h"

#include <QDateTime>
#include <QString>

// The header of a catalog export file.
struct ExportMetadata
{
    // The exporter writes "1.0".
    QString version;
    QDateTime exportedAt;
    // The exporting device's uuid.
    QString deviceUuid;
    QString shopName;
    // Rows of each table in the file.
    qint64 categoriesCount = 0;
    qint64 itemsCount = 0;
    qint64 itemUnitsCount = 0;
    qint64 unitsCount = 0;

    // Every key is required: the counts as integers, "exportedAt" as a date text.
    // Throws RecordFormatError.
    static ExportMetadata fromMap(const Json &m);
    Json toMap() const;

    bool operator==(const ExportMetadata &) const = default;
};
