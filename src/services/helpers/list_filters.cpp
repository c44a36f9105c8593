#include "services/helpers/list_filters.h"

#include "services/helpers/item_helper.h"
#include "utils/date_time.h"
#include "utils/json.h"

namespace {

// "<clause> and (<each column LIKE ?, or-ed>)" with the arguments and the pattern of `text`
// once per column; `clause` alone for an empty text.
Filter matching(std::string clause, Json args, const QString &text, const std::vector<std::string> &columns)
{
    if (text.isEmpty())
        return Filter(std::move(clause), std::move(args));
    clause += " and (" + Query::likeAny(columns) + ")";
    const std::string pattern = ss(Query::likeContaining(text));
    for (size_t i = 0; i < columns.size(); ++i)
        args.push_back(pattern);
    return Filter(std::move(clause), std::move(args));
}

// Each column LIKE the pattern of `text`, or-ed; no filter for an empty text.
Filter holding(const QString &text, const std::vector<std::string> &columns)
{
    if (text.isEmpty())
        return {};
    const std::string pattern = ss(Query::likeContaining(text));
    Json args = Json::array();
    for (size_t i = 0; i < columns.size(); ++i)
        args.push_back(pattern);
    return Filter(Query::likeAny(columns), std::move(args));
}

} // namespace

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

Filter accountsUnderMatching(const QString &parentNo, const QString &text)
{
    return matching("parentNo = ?", Json::array({ss(parentNo)}), text, {"accountNo", "name", "phone", "taxNo"});
}

Filter subAccountsMatching(const QString &text)
{
    return matching("isPrimary = ?", Json::array({"0"}), text, {"accountNo", "name", "phone", "taxNo"});
}

Filter vouchersOfAccount(const QString &accountId, const QDateTime &from, const QDateTime &to)
{
    // Each side's range is a seek in its covering index.
    const std::string first = ss(DateTimes::toIso(from));
    const std::string end = ss(DateTimes::toIso(to));
    const std::string id = ss(accountId);
    return Filter("(toAccount = ? AND createdAt >= ? AND createdAt < ?) OR (fromAccount = ? AND createdAt >= ? AND createdAt < ?)",
                  Json::array({id, first, end, id, first, end}));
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

Filter itemWithId(const QString &itemId)
{
    return Filter("id = ?", Json::array({ss(itemId)}));
}

Filter goodsCategories()
{
    return Filter("type != ? AND type != ?", Json::array({"services", "adds"}));
}

Filter goodsCategoriesOfferedKeeping(const QString &keptId)
{
    return Filter("type != ? AND type != ? AND (COALESCE(syncStatus, 0) != -1 OR id = ?)",
                  Json::array({"services", "adds", ss(keptId)}));
}

Filter offeredUnits()
{
    return Filter(ItemHelper::kOfferedUnit, Json::array());
}

Filter offeredUnitsOfItem(const QString &itemId)
{
    return Filter("item = ? AND " + ItemHelper::kOfferedUnit, Json::array({ss(itemId)}));
}

Filter unitsWithSerial(const QString &serialNo)
{
    return Filter("serialNo = ?", Json::array({ss(serialNo)}));
}

// Documents, sessions and periods

Filter createdBetween(const QDateTime &first, const QDateTime &last)
{
    return Filter("createdAt >= ? AND createdAt <= ?", Json::array({ss(DateTimes::toIso(first)), ss(DateTimes::toIso(last))}));
}

Filter sessionsOfUserMatching(const QString &text)
{
    return holding(text, {"userName"});
}

Filter openPeriods()
{
    return Filter("status = ?", Json::array({"open"}));
}

// Users

Filter usersNamed(const QString &text)
{
    return holding(text, {"name"});
}

Filter usersMatching(const QString &text)
{
    return holding(text, {"name", "username"});
}

} // namespace Filters
