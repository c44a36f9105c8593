/*
 * Builds the where-clauses by which lists pick their rows: each function returns a Filter pairing
 * SQL text that holds ? marks with a JSON array of the values for them. Values handed in by the
 * caller are bound, while column names go into the SQL text itself, so those must come from code.
 * The arguments must stand in the order of their marks, which is why clause and array grow
 * together. A typed text is cleaned, turned into a LIKE pattern and bound once per searched
 * column. The functions that take a Database also pass their filter through TextSearch::narrowed;
 * the others only compose text.
 */
#include "services/helpers/list_filters.h"

#include "services/helpers/item_rows.h"
#include "services/helpers/text_search.h"
#include "utils/date_time.h"
#include "utils/json.h"
#include "utils/plain_text.h"

// Every filter of a typed text searches it without its control characters: a NUL would
// cut the pattern short, and no stored name holds one.

namespace {

// The store's form of a day's first moment, as text: every date-time of that day (with
// "T" or a blank before its time) sorts at or after it and before the next day's.
std::string dayStart(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// itemsMatching binds the pattern three times by hand, once for each name here, so a column added
// to this list needs another pattern there.
const std::vector<std::string> kItemSearchColumns = {"name", "nameEn", "categoryName"};

// The rows whose `key` column is `value` and whose item search columns hold the text, found
// through the items' search index where it serves.
Filter itemsMatching(const std::string &key, const QString &value, const QString &typed, Database *store)
{
    const QString text = PlainText::clean(typed);
    const std::string pattern = ss(Query::likeContaining(text));
    // The brackets keep the or-ed columns together: AND binds tighter than OR, so without them a
    // row matching only on a later column would pass whatever its key is.
    return TextSearch::narrowed(store, "items", kItemSearchColumns, text,
                                Filter(key + " = ? AND (" + Query::likeAny(kItemSearchColumns) + ")",
                                       Json::array({ss(value), pattern, pattern, pattern})));
}

// "<clause> and (<each column LIKE ?, or-ed>)" with the arguments and the pattern of `text`
// once per column; `clause` alone for an empty text.
Filter matching(std::string clause, Json args, const QString &typed, const std::vector<std::string> &columns)
{
    const QString text = PlainText::clean(typed);
    if (text.isEmpty())
        return Filter(std::move(clause), std::move(args));
    // Only the search part is bracketed here, so a clause passed in must not have an OR at its top
    // level.
    clause += " and (" + Query::likeAny(columns) + ")";
    const std::string pattern = ss(Query::likeContaining(text));
    // The patterns follow the arguments of the clause, as their marks do: one parent number and
    // four columns make five arguments, the parent first.
    for (size_t i = 0; i < columns.size(); ++i)
        args.push_back(pattern);
    return Filter(std::move(clause), std::move(args));
}

// Each column LIKE the pattern of `text`, or-ed; no filter for an empty text.
Filter holding(const QString &typed, const std::vector<std::string> &columns)
{
    const QString text = PlainText::clean(typed);
    if (text.isEmpty())
        return {};
    const std::string pattern = ss(Query::likeContaining(text));
    Json args = Json::array();
    for (size_t i = 0; i < columns.size(); ++i)
        args.push_back(pattern);
    // The or-ed columns are returned without brackets, which suits a filter standing alone;
    // joining another condition to it would need them added.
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

Filter employeesMatching(const QString &typed)
{
    const QString text = PlainText::clean(typed);
    // With nothing to search for, the list is all the accounts under 511 rather than none.
    if (text.isEmpty())
        return accountsUnder(QStringLiteral("511"));
    const std::string pattern = ss(Query::likeContaining(text));
    return Filter("parentNo = ? AND (" + Query::likeAny({"name", "taxNo"}) + ")", Json::array({"511", pattern, pattern}));
}

Filter contactsMatching(const std::optional<QString> &groupNo, const QString &typed)
{
    const QString text = PlainText::clean(typed);
    std::string where = "parentNo = ?";
    // A missing group is bound as a JSON null, which keeps it apart from a group whose number is
    // an empty text.
    Json args = Json::array({groupNo ? Json(ss(*groupNo)) : Json()});
    if (!text.isEmpty()) {
        where += " and (" + Query::likeAny({"accountNo", "name"}) + " or phone = ? or taxNo = ?)";
        // The account number and name match on a part, but the phone and tax number only as a
        // whole: "12" finds account 5120, yet a phone only if it is exactly "12". Hence two
        // patterns and then two plain texts, in the order of the marks.
        const std::string pattern = ss(Query::likeContaining(text));
        args.push_back(pattern);
        args.push_back(pattern);
        args.push_back(ss(text));
        args.push_back(ss(text));
    }
    return Filter(where, args);
}

Filter accountsUnderMatching(const QString &parentNo, const QString &text)
{
    // Unlike in contactsMatching, the phone and tax number match on a part here, like the other
    // two columns.
    return matching("parentNo = ?", Json::array({ss(parentNo)}), text, {"accountNo", "name", "phone", "taxNo"});
}

Filter subAccountsMatching(const QString &text)
{
    return matching("isPrimary = ?", Json::array({"0"}), text, {"accountNo", "name", "phone", "taxNo"});
}

// Finds the vouchers that have the account on either side, from the first moment up to but not
// including the last. Two periods that meet at one moment therefore never share a voucher. A
// voucher with the account on both sides is still one row, as the two halves are or-ed in one
// condition.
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

Filter itemsOfTypeMatching(const QString &type, const QString &typed, Database *store)
{
    const QString text = PlainText::clean(typed);
    // Emptiness is judged after cleaning, so a text of nothing but control characters lists the
    // whole type and leaves the search index alone.
    return text.isEmpty() ? itemsOfType(type) : itemsMatching("type", type, text, store);
}

Filter itemsInCategoryMatching(const QString &categoryId, const QString &typed, Database *store)
{
    const QString text = PlainText::clean(typed);
    return text.isEmpty() ? itemsInCategory(categoryId) : itemsMatching("category", categoryId, text, store);
}

Filter namesMatching(const QString &typed)
{
    const QString text = PlainText::clean(typed);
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
    // An empty filter has no clause to join, so the type stands alone; wrapping it would give
    // "()", which is not valid SQL.
    if (filter.empty())
        return Filter("type = ?", Json::array({ss(*type)}));
    // The brackets make the type apply to a match on either name, and the type is pushed last
    // because its mark comes after the two patterns.
    filter.clause = "(" + filter.clause + ") AND type = ?";
    filter.args.push_back(ss(*type));
    return filter;
}

Filter itemWithId(const QString &itemId)
{
    return Filter("id = ?", Json::array({ss(itemId)}));
}

Filter goodsCategories()
{
    // In SQL a comparison with NULL is not true, so a category without a type is left out as well.
    return Filter("type != ? AND type != ?", Json::array({"services", "adds"}));
}

Filter goodsCategoriesOfferedKeeping(const QString &keptId)
{
    // COALESCE counts a missing syncStatus as 0, without which such rows would drop out. A
    // category at -1 passes only if it is the kept one, and the kept one must still pass both type
    // tests: the id does not bring back a "services" category.
    return Filter("type != ? AND type != ? AND (COALESCE(syncStatus, 0) != -1 OR id = ?)",
                  Json::array({"services", "adds", ss(keptId)}));
}

Filter offeredUnits()
{
    return Filter(ItemRows::kOfferedUnit, Json::array());
}

Filter offeredUnitsOfItem(const QString &itemId)
{
    // The shared condition is joined without brackets, so an OR at its top level would let in
    // units of other items.
    return Filter("item = ? AND " + ItemRows::kOfferedUnit, Json::array({ss(itemId)}));
}

Filter unitsWithSerial(const QString &serialNo)
{
    return Filter("serialNo = ?", Json::array({ss(serialNo)}));
}

// Documents, sessions and periods

Filter documentsMatching(const QString &typed, const QStringList &columns, const std::optional<QString> &type,
                         const std::optional<DateRange> &range)
{
    const QString text = PlainText::clean(typed);
    std::vector<std::string> parts;
    Json args = Json::array();
    // A text without columns, or columns without a text, adds no search; the type and the dates
    // still apply.
    const bool searches = !text.isEmpty() && !columns.isEmpty();
    if (searches) {
        const std::string pattern = ss(Query::likeContaining(text));
        std::vector<std::string> names;
        for (const QString &column : columns) {
            names.push_back(column.toStdString());
            args.push_back(pattern);
        }
        // The search has to be the first part, since the bracketing below changes parts[0].
        parts.push_back(Query::likeAny(names));
    }
    if (type) {
        parts.push_back("type = ?");
        args.push_back(ss(*type));
    }
    // A range without a valid first day is ignored altogether, even if its last day is set.
    if (range && range->first.isValid()) {
        // A range without a last day covers its first day alone: 2024-03-05 by itself becomes from
        // "2024-03-05" to before "2024-03-06".
        const QDate last = range->last.isValid() ? range->last : range->first;
        parts.push_back("createdAt >= ? AND createdAt < ?");
        args.push_back(dayStart(range->first));
        // The bound is the day after the last one and is excluded, so the whole last day counts,
        // whatever its time's fraction: a range ending 2024-03-07 stops before "2024-03-08".
        args.push_back(dayStart(last.addDays(1)));
    }
    if (parts.empty())
        return {};
    // The search's alternatives are bracketed as soon as anything else joins them.
    if (parts.size() > 1 && searches)
        parts[0] = "(" + parts[0] + ")";
    // A text over two columns with a type gives "(the two or-ed) AND type = ?", with arguments
    // pattern, pattern, type.
    std::string clause = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
        clause += " AND " + parts[i];
    return Filter(clause, args);
}

Filter documentsFound(Database *store, const std::string &table, const QString &typed, const QStringList &columns,
                      const std::optional<QString> &type, const std::optional<DateRange> &range)
{
    const QString text = PlainText::clean(typed);
    const Filter filter = documentsMatching(text, columns, type, range);
    // Without a text, a column or a table there is nothing to look up, and the plain filter, which
    // may be empty, goes back as it is.
    if (text.isEmpty() || columns.isEmpty() || table.empty())
        return filter;
    std::vector<std::string> names;
    for (const QString &column : columns)
        names.push_back(column.toStdString());
    // The names must be the columns the filter itself searches, so that the narrowing and the LIKE
    // tests speak of the same ones.
    return TextSearch::narrowed(store, table, names, text, filter);
}

Filter createdBetween(const QDateTime &first, const QDateTime &last)
{
    // Both ends are included, unlike in vouchersOfAccount and the day ranges: a row made exactly
    // at the last moment is in, so two periods that meet at one moment would both list it.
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
    // Searches the username besides the name, where usersNamed looks at the name alone; for an
    // empty text both give no filter.
    return holding(text, {"name", "username"});
}

} // namespace Filters
