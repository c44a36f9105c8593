#include "services/helpers/list_filters.h"

#include "services/helpers/text_search.h"
#include "utils/json.h"

namespace {

// The store's form of a day's first moment, as text: every date-time of that day (with
// "T" or a blank before its time) sorts at or after it and before the next day's.
std::string dayStart(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

const std::vector<std::string> kItemSearchColumns = {"name", "nameEn", "categoryName"};

// The rows whose `key` column is `value` and whose item search columns hold the text, found
// through the items' search index where it serves.
Filter itemsMatching(const std::string &key, const QString &value, const QString &text, Database *store)
{
    const std::string pattern = ss(Query::likeContaining(text));
    return TextSearch::narrowed(store, "items", kItemSearchColumns, text,
                                Filter(key + " = ? AND (" + Query::likeAny(kItemSearchColumns) + ")",
                                       Json::array({ss(value), pattern, pattern, pattern})));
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

Filter employeesMatching(const QString &text)
{
    if (text.isEmpty())
        return accountsUnder(QStringLiteral("511"));
    const std::string pattern = ss(Query::likeContaining(text));
    return Filter("parentNo = ? AND (" + Query::likeAny({"name", "taxNo"}) + ")", Json::array({"511", pattern, pattern}));
}

Filter contactsMatching(const std::optional<QString> &groupNo, const QString &text)
{
    std::string where = "parentNo = ?";
    Json args = Json::array({groupNo ? Json(ss(*groupNo)) : Json()});
    if (!text.isEmpty()) {
        where += " and (" + Query::likeAny({"accountNo", "name"}) + " or phone = ? or taxNo = ?)";
        const std::string pattern = ss(Query::likeContaining(text));
        args.push_back(pattern);
        args.push_back(pattern);
        args.push_back(ss(text));
        args.push_back(ss(text));
    }
    return Filter(where, args);
}

Filter usersMatching(const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::string pattern = ss(Query::likeContaining(text));
    return Filter(Query::likeAny({"name", "username"}), Json::array({pattern, pattern}));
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

Filter itemsOfTypeMatching(const QString &type, const QString &text, Database *store)
{
    return text.isEmpty() ? itemsOfType(type) : itemsMatching("type", type, text, store);
}

Filter itemsInCategoryMatching(const QString &categoryId, const QString &text, Database *store)
{
    return text.isEmpty() ? itemsInCategory(categoryId) : itemsMatching("category", categoryId, text, store);
}

Filter namesMatching(const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::string pattern = ss(Query::likeContaining(text));
    return Filter(Query::likeAny({"name", "nameEn"}), Json::array({pattern, pattern}));
}

Filter categoriesMatching(const QString &text, const std::optional<QString> &type)
{
    Filter filter = namesMatching(text);
    if (!type)
        return filter;
    if (filter.empty())
        return Filter("type = ?", Json::array({ss(*type)}));
    filter.clause = "(" + filter.clause + ") AND type = ?";
    filter.args.push_back(ss(*type));
    return filter;
}

// Documents, sessions and periods

Filter documentsMatching(const QString &text, const QStringList &columns, const std::optional<QString> &type,
                         const std::optional<DateRange> &range)
{
    std::vector<std::string> parts;
    Json args = Json::array();
    const bool searches = !text.isEmpty() && !columns.isEmpty();
    if (searches) {
        const std::string pattern = ss(Query::likeContaining(text));
        std::vector<std::string> names;
        for (const QString &column : columns) {
            names.push_back(column.toStdString());
            args.push_back(pattern);
        }
        parts.push_back(Query::likeAny(names));
    }
    if (type) {
        parts.push_back("type = ?");
        args.push_back(ss(*type));
    }
    if (range && range->first.isValid()) {
        const QDate last = range->last.isValid() ? range->last : range->first;
        parts.push_back("createdAt >= ? AND createdAt < ?");
        args.push_back(dayStart(range->first));
        args.push_back(dayStart(last.addDays(1)));
    }
    if (parts.empty())
        return {};
    // The search's alternatives are bracketed as soon as anything else joins them.
    if (parts.size() > 1 && searches)
        parts[0] = "(" + parts[0] + ")";
    std::string clause = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
        clause += " AND " + parts[i];
    return Filter(clause, args);
}

Filter documentsFound(Database *store, const std::string &table, const QString &text, const QStringList &columns,
                      const std::optional<QString> &type, const std::optional<DateRange> &range)
{
    const Filter filter = documentsMatching(text, columns, type, range);
    if (text.isEmpty() || columns.isEmpty() || table.empty())
        return filter;
    std::vector<std::string> names;
    for (const QString &column : columns)
        names.push_back(column.toStdString());
    return TextSearch::narrowed(store, table, names, text, filter);
}

} // namespace Filters
