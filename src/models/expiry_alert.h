#pragma once

#include "models/buy_item.h"
#include "models/item.h"

#include <QString>

#include <optional>

// How urgent an expiring purchase line is, most urgent first.
enum class ExpiryAlertType { Expired, Critical, Warning, Notice };

// One purchase line of an item whose expiry needs attention.
struct ExpiryAlert
{
    Item item;
    BuyItem line;
    // Whole days until the expiry, negative once it has passed.
    int days = 0;
    ExpiryAlertType type = ExpiryAlertType::Notice;

    // The type's label in the active language, in capitals.
    static QString label(ExpiryAlertType type);
    // The type of a line `days` from its expiry for an item holding `stock`: none when
    // the line needs no attention (more than 30 days, or 8 to 30 with a stock of 10 or less).
    static std::optional<ExpiryAlertType> classify(int days, double stock);
};
