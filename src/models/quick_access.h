#pragma once

#include "utils/json.h"

#include <QList>
#include <QString>

// A price option of a quick-access button.
struct QuickOption
{
    double price = 0;

    // "price" is parsed from the text of its value. Throws RecordFormatError.
    static QuickOption fromMap(const Json &m);
    Json toMap() const;

    bool operator==(const QuickOption &) const = default;
};

// A quick-access button with its price options, as read from the settings key
// "quickAccess" (a JSON array of texts, each the JSON text of one button).
struct QuickAccess
{
    QString name;
    bool openPrice = false;
    QList<QuickOption> options;

    // Requires "name" (text), "openPrice" (boolean) and "options" (list).
    static QuickAccess fromMap(const Json &m);
    Json toMap() const;
    // JSON text of toMap().
    QString toString() const;

    bool operator==(const QuickAccess &) const = default;
};
