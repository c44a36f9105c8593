#pragma once

#include "services/helpers/filter.h"

#include <QString>

// The filters the screens ask for by name: each gives the clause and its arguments, so
// no screen spells a clause of its own. User text only ever travels in the arguments.
namespace Filters {

// Accounts

// The accounts directly under `parentNo` (the accounts tree's children).
Filter accountsUnder(const QString &parentNo);
// The account numbered `accountNo`.
Filter accountNumbered(const QString &accountNo);

// Items and the catalog

// The items of one type ("item", "service", "add", ...).
Filter itemsOfType(const QString &type);
// The items of one category.
Filter itemsInCategory(const QString &categoryId);

// Documents, sessions and periods

} // namespace Filters
