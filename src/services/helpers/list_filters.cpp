#include "services/helpers/list_filters.h"

#include "utils/json.h"

namespace Filters {

// Accounts

Filter accountsUnder(const QString &parentNo)
{
    return Filter("parentNo = ?", Json::array({ss(parentNo)}));
}

Filter accountNumbered(const QString &accountNo)
{
    return Filter("accountNo = ?", Json::array({ss(accountNo)}));
}

// Items and the catalog

Filter itemsOfType(const QString &type)
{
    return Filter("type = ?", Json::array({ss(type)}));
}

Filter itemsInCategory(const QString &categoryId)
{
    return Filter("category = ?", Json::array({ss(categoryId)}));
}

// Documents, sessions and periods

} // namespace Filters
