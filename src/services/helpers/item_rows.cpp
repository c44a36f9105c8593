#include "services/helpers/item_rows.h"

#include "models/fields.h"
#include "models/rounding_line.h"
#include "services/database.h"
#include "services/helpers/text_search.h"
#include "services/row_readers.h"

#include <QSet>
#include <algorithm>

namespace {

// Ids per IN (...) list, well below SQLite's limit of bound variables.
constexpr qsizetype kChunk = 500;

std::string placeholders(qsizetype count)
{
    std::string out;
    out.reserve(static_cast<size_t>(count) * 2);
    for (qsizetype i = 0; i < count; ++i)
        out += i ? ",?" : "?";
    return out;
}

// Calls fn(sqlPlaceholders, args) for each chunk of distinct, non-empty ids.
template <typename Fn> void forEachChunk(const QStringList &ids, Fn &&fn)
{
    QSet<QString> seen;
    seen.reserve(ids.size());
    QStringList distinct;
    distinct.reserve(ids.size());
    for (const QString &id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            distinct.append(id);
        }
    for (qsizetype start = 0; start < distinct.size(); start += kChunk) {
        const qsizetype n = std::min(kChunk, distinct.size() - start);
        Json args = Json::array();
        for (qsizetype i = 0; i < n; ++i)
            args.push_back(ss(distinct[start + i]));
        fn(placeholders(n), args);
    }
}

QString textOf(const Json &value)
{
    return value.is_string() ? qs(value.get<std::string>()) : QString();
}

} // namespace

Filter ItemRows::listed(const Filter &filter)
{
    // By its rowid, looked up once: every index holds the rowid, so a count the filter's
    // own index answers alone still does (a category's, a type's).
    static const std::string kNotRounding = "rowid IS NOT (SELECT rowid FROM items WHERE id = ?)";
    Filter out = filter;
    out.clause = filter.empty() ? kNotRounding : "(" + filter.clause + ") AND " + kNotRounding;
    out.args.push_back(ss(RoundingLine::kItemId));
    return out;
}

std::vector<Item> ItemRows::find(const Filter &filter, const ListOptions &options) const
{
    return findIn("items", filter, options);
}

std::vector<Item> ItemRows::findIn(const std::string &source, const Filter &filter, const ListOptions &options) const
{
    const bool everyItem = filter.empty() && !options.limit && !options.offset;
    std::vector<Item> items;
    if (everyItem)
        items.reserve(size_t(std::max<qint64>(0, m_db.scalar("SELECT count(*) FROM " + source).get<qint64>())));
    else if (options.limit)
        items.reserve(size_t(std::clamp(*options.limit, 0, 10000)));
    {
        const Filter shown = listed(filter);
        auto st = m_db.prepare(Query::select(source, shown, options));
        st.bindAll(shown.args);
        // A row the reader refuses (a plain client's) is left out; the others are listed.
        while (st.step()) {
            if (std::optional<Item> item = RowReaders::readOrSkip(st, "item", &RowReaders::item))
                items.push_back(std::move(*item));
        }
    }
    // Each item's units in the order a query of that item alone returns them (by rowid).
    // Units mostly come grouped by item, in the items' order: the item of the unit
    // before, or the one after it, is tried before a look-up by id (made on the first
    // unit that needs it). The id is the table's primary key: no two items share it.
    QHash<QString, size_t> indexById;
    size_t last = items.size();
    auto owner = [&](const QString &itemId) -> size_t {
        for (size_t candidate : {last, last + 1}) {
            if (candidate < items.size() && items[candidate].id == itemId)
                return candidate;
        }
        if (indexById.isEmpty()) {
            indexById.reserve(qsizetype(items.size()));
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i].id)
                    indexById.insert(*items[i].id, i);
            }
        }
        const auto it = indexById.constFind(itemId);
        return it != indexById.cend() ? *it : items.size();
    };
    auto takeUnits = [&](Statement &units) {
        while (units.step()) {
            std::optional<ItemUnit> read = RowReaders::readOrSkip(units, "item unit", &RowReaders::itemUnit);
            if (!read)
                continue;
            ItemUnit unit = std::move(*read);
            const size_t at = owner(unit.item);
            if (at == items.size())
                continue;
            items[at].units.push_back(std::move(unit));
            last = at;
        }
    };
    if (everyItem) {
        // Every item is listed: one pass over the units table in rowid order.
        auto units = m_db.prepare("SELECT * FROM item_units WHERE " + kOfferedUnit + " ORDER BY rowid");
        takeUnits(units);
        return items;
    }
    // The units of the page in one query per chunk.
    QStringList ids;
    ids.reserve(qsizetype(items.size()));
    for (const Item &item : items) {
        if (item.id)
            ids.append(*item.id);
    }
    forEachChunk(ids, [&](const std::string &marks, const Json &args) {
        const std::string sql =
            "SELECT * FROM item_units WHERE item IN (" + marks + ") AND " + kOfferedUnit + " ORDER BY item, rowid";
        auto units = m_db.prepare(sql);
        units.bindAll(args);
        takeUnits(units);
    });
    return items;
}

int ItemRows::count(const Filter &filter) const
{
    const Filter shown = listed(filter);
    return static_cast<int>(m_db.scalar(Query::count("items", shown), shown.args).get<qint64>());
}

std::optional<Item> ItemRows::byId(const QString &id) const
{
    // Read straight from the typed columns (the sync push reads every item it sends).
    auto st = m_db.prepare("SELECT * FROM items WHERE id=?");
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    Item item = RowReaders::item(st);
    auto units = m_db.prepare("SELECT * FROM item_units WHERE item = ?");
    units.bind(1, id);
    while (units.step())
        item.units.push_back(RowReaders::itemUnit(units));
    return item;
}

std::optional<Item> ItemRows::bySerial(const QString &serialNo) const
{
    // Both statements are cached and use the serialNo index and the primary key.
    std::optional<ItemUnit> unit;
    {
        auto st = m_db.prepare("SELECT * FROM item_units WHERE serialNo = ? AND " + kOfferedUnit + " LIMIT 1");
        st.bind(1, serialNo);
        if (!st.step())
            return std::nullopt;
        unit = ItemUnit::fromMap(st.row());
    }
    if (RoundingLine::isRounding(unit->item))
        return std::nullopt;
    auto st = m_db.prepare("SELECT * FROM items WHERE id = ? LIMIT 1");
    st.bind(1, unit->item);
    if (!st.step())
        return std::nullopt;
    Item item = Item::fromMap(st.row());
    item.units.push_back(std::move(*unit));
    return item;
}

std::vector<ItemUnit> ItemRows::units(const Filter &filter) const
{
    std::vector<ItemUnit> out;
    for (const auto &row : m_db.query(Query::select("item_units", filter), filter.args))
        out.push_back(ItemUnit::fromMap(row));
    return out;
}

std::vector<Item> ItemRows::ofCategory(const QString &categoryId) const
{
    return find(Filter("category = ?", Json::array({ss(categoryId)})));
}

bool ItemRows::exists(const QString &id) const
{
    auto st = m_db.prepare("SELECT 1 FROM items WHERE id = ? LIMIT 1");
    st.bind(1, id);
    return st.step();
}

QHash<QString, QString> ItemRows::primaryUnitIds(const QStringList &itemIds) const
{
    QHash<QString, QString> out;
    forEachChunk(itemIds, [&](const std::string &marks, const Json &args) {
        for (const auto &row : m_db.query("SELECT id, unit FROM items WHERE id IN (" + marks + ")", args))
            out.insert(textOf(row["id"]), textOf(row["unit"]));
    });
    return out;
}

QHash<QString, double> ItemRows::unitConversionFactors(const QStringList &itemUnitIds) const
{
    QHash<QString, double> out;
    forEachChunk(itemUnitIds, [&](const std::string &marks, const Json &args) {
        for (const auto &row : m_db.query("SELECT id, qty FROM item_units WHERE id IN (" + marks + ")", args))
            out.insert(textOf(row["id"]), Fields::real(row, "qty"));
    });
    return out;
}

std::vector<Item> ItemRows::search(const QString &type, const QString &text, ListOrder order, int limit) const
{
    ListOptions options;
    options.limit = limit;
    options.order = order;
    // A barcode typed whole finds its item first.
    std::vector<Item> found =
        find(Filter("type = ? AND id IN (SELECT item FROM item_units WHERE serialNo = ? AND " + kOfferedUnit + ")",
                    Json::array({ss(type), ss(text)})),
             options);
    if (int(found.size()) >= limit)
        return found;
    for (Item &item : searchNames(type, text, order, limit)) {
        if (int(found.size()) >= limit)
            break;
        const bool listed = std::any_of(found.begin(), found.end(), [&](const Item &f) { return f.id == item.id; });
        if (!listed)
            found.push_back(std::move(item));
    }
    return found;
}

std::vector<Item> ItemRows::searchNames(const QString &type, const QString &text, ListOrder order, int limit) const
{
    const QString pattern = Query::likeContaining(text);
    const Json likeArgs = Json::array({ss(type), ss(pattern), ss(pattern), ss(pattern)});
    const std::vector<std::string> columns = {"name", "nameEn", "categoryName"};
    const std::string matches = "(" + Query::likeAny(columns) + ")";
    const Filter search("type = ? AND " + matches, likeArgs);
    ListOptions options;
    options.limit = limit;
    options.order = order;
    const std::string orderBy = orderClause(order);
    // The store's opening makes the index (TextSearch::ensure); without it the search scans.
    const bool indexed = TextSearch::available();
    // The index of the names holds every match of LIKE (which folds basic Latin letters
    // only) among its candidates, for any text of one character or more ("%" and "_" are
    // letters like any other here, as they are to the escaped LIKE); the candidates are
    // read by rowid and LIKE decides. A text in few rows: its candidates at once (the
    // index stops reading at the cap, so a frequent text costs little here).
    constexpr int kFewCandidates = 200;
    if (indexed) {
        const Filter few = TextSearch::narrowed(&m_db, "items", columns, text, search, kFewCandidates);
        if (few.clause != search.clause)
            return find(few, options);
    }
    // Frequent texts are found among the first rows in the asked order: when these hold
    // `limit` matches, they are the answer.
    constexpr int kWindow = 3000;
    const std::string window = "rowid IN (SELECT rowid FROM items WHERE +type = ? ORDER BY "
                               + (orderBy.empty() ? std::string("rowid") : orderBy) + " LIMIT " + std::to_string(kWindow)
                               + ") AND " + matches;
    std::vector<Item> found = find(Filter(window, likeArgs), options);
    if (int(found.size()) >= limit)
        return found;
    // Texts in more rows than these, fewer of them matching: their candidates while the
    // index names no more than TextSearch::kMostCandidates.
    if (indexed) {
        const Filter some = TextSearch::narrowed(&m_db, "items", columns, text, search);
        if (some.clause != search.clause)
            return find(some, options);
    }
    // Texts in most rows, or that the index cannot serve: one pass over the table, the
    // matches sorted.
    return findIn("items NOT INDEXED", search, options);
}
