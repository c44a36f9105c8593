/*
 * Turns JSON rows into INSERT and UPDATE statements and runs them on the writer's connection, with
 * a few lookups for callers that match rows already stored. Both writers check a row's keys
 * against the table's columns, let overrides win over the row's own members, and gather pointers
 * to the values in m_bound in the order of the placeholders. That list is shared, so each write
 * clears it first, and the values must stay alive until the statement has run.
 */
#include "services/catalog_row_writer.h"

#include "models/fields.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// A quote inside the name is doubled, so a"b comes out as "a""b" and stays one identifier.
void appendQuoted(std::string &out, std::string_view name)
{
    out += '"';
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

const std::unordered_set<std::string> &CatalogRowWriter::columnsOf(const std::string &table)
{
    auto [it, added] = m_columns.try_emplace(table);
    if (added)
        for (const Json &column : m_db.query("PRAGMA table_info(\"" + table + "\")"))
            it->second.insert(column["name"].get<std::string>());
    return it->second;
}

void CatalogRowWriter::insertRow(const std::string &table, const Json &row, const Overrides &overrides,
                                 std::string_view leaveOut)
{
    const auto &columns = columnsOf(table);
    std::string sql = "INSERT INTO ";
    sql.reserve(512);
    appendQuoted(sql, table);
    sql += " (";
    m_bound.clear();
    // Marks overrides that took the place of a row member, so the later loop appends only the
    // others and no column is listed twice. Row {id, name} with overrides id and syncStatus gives
    // id, name, syncStatus.
    std::vector<bool> used(overrides.size());
    const auto add = [&](std::string_view key, const Json &value) {
        if (!m_bound.empty())
            sql += ',';
        appendQuoted(sql, key);
        m_bound.push_back(&value);
    };
    for (auto it = row.begin(); it != row.end(); ++it) {
        const std::string &key = it.key();
        if (!leaveOut.empty() && key == leaveOut)
            continue;
        if (!columns.contains(key))
            throw FieldFormatError(key, FieldFormatError::Problem::NotAField);
        const Json *value = &it.value();
        for (size_t i = 0; i < overrides.size(); ++i)
            if (overrides[i].first == key) {
                value = &overrides[i].second;
                used[i] = true;
                break;
            }
        add(key, *value);
    }
    for (size_t i = 0; i < overrides.size(); ++i)
        if (!used[i])
            add(overrides[i].first, overrides[i].second);
    sql += ") VALUES (";
    for (size_t i = 0; i < m_bound.size(); ++i)
        sql += i ? ",?" : "?";
    sql += ')';
    Statement st = m_db.prepare(sql);
    int index = 1;
    for (const Json *value : m_bound)
        st.bind(index++, *value);
    st.run();
}

void CatalogRowWriter::updateRow(const std::string &table, const Json &row, const Overrides &overrides,
                                 const std::string &id, std::initializer_list<std::string_view> leaveOut)
{
    const auto &columns = columnsOf(table);
    std::string sql = "UPDATE ";
    appendQuoted(sql, table);
    sql += " SET ";
    m_bound.clear();
    const auto add = [&](std::string_view key, const Json &value) {
        if (!m_bound.empty())
            sql += ',';
        appendQuoted(sql, key);
        sql += "=?";
        m_bound.push_back(&value);
    };
    const auto overridden = [&](std::string_view key) {
        return std::any_of(overrides.begin(), overrides.end(), [&](const auto &o) { return o.first == key; });
    };
    for (auto it = row.begin(); it != row.end(); ++it) {
        const std::string &key = it.key();
        // Skipped before the column check, so a left-out or overridden key need not be a column.
        if (key == "id" || std::find(leaveOut.begin(), leaveOut.end(), key) != leaveOut.end() || overridden(key))
            continue;
        if (!columns.contains(key))
            throw FieldFormatError(key, FieldFormatError::Problem::NotAField);
        add(key, it.value());
    }
    for (const auto &[key, value] : overrides)
        add(key, value);
    // Named local because m_bound keeps its address; it goes in last to match the placeholder in
    // WHERE.
    const Json idValue = id;
    sql += " WHERE id = ?";
    m_bound.push_back(&idValue);
    Statement st = m_db.prepare(sql);
    int index = 1;
    for (const Json *value : m_bound)
        st.bind(index++, *value);
    st.run();
}

bool CatalogRowWriter::transactionEnded() const
{
    // SQLite is back in autocommit mode once no transaction is open, which some errors cause by
    // rolling back on their own.
    return sqlite3_get_autocommit(m_db.handle()) != 0;
}

void CatalogRowWriter::stopIfTransactionEnded(const std::exception &e) const
{
    // Returns quietly while the transaction is open; after it has ended, further writes would each
    // commit alone.
    if (transactionEnded())
        throw ImportBroken(std::string("the import stopped: ") + e.what());
}

std::optional<std::string> CatalogRowWriter::oldestLive(const std::string &table, const char *condition, const Json &args)
{
    // The parentheses keep an OR in the condition from bypassing the syncStatus test; a null
    // syncStatus counts as live.
    const std::string sql = "SELECT MIN(id) FROM " + table + " WHERE (" + condition
                            + ") AND COALESCE(syncStatus, 0) != -1";
    Statement st = m_db.prepare(sql);
    st.bindAll(args);
    // MIN over no matching rows still yields one row, holding NULL.
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.stdText(0);
}

std::string CatalogRowWriter::textOfColumn(const std::string &table, const std::string &column, const std::string &id)
{
    const auto row = m_db.queryOne("SELECT " + column + " AS v FROM " + table + " WHERE id = ?", Json::array({id}));
    // A missing row, a null and a non-text value all give an empty string.
    return row && (*row)["v"].is_string() ? (*row)["v"].get<std::string>() : std::string();
}
