#include "services/helpers/text_search.h"

#include "services/database.h"

#include <QDebug>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>

namespace TextSearch {
namespace {

std::atomic<bool> &usable()
{
    static std::atomic<bool> ok(sqlite3_compileoption_used("ENABLE_FTS5") != 0);
    return ok;
}

std::string joined(const std::vector<std::string> &parts, const std::string &prefix, const std::string &separator)
{
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : separator) + prefix + p;
    return out;
}

// The index's columns as the store holds them (none when it has no index).
std::vector<std::string> storedColumns(Database &db, const std::string &name)
{
    std::vector<std::string> out;
    if (!db.queryOne("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", Json::array({name})))
        return out;
    for (const Json &row : db.query("SELECT name FROM pragma_table_info(?)", Json::array({name})))
        out.push_back(row["name"].get<std::string>());
    return out;
}

void make(Database &db, const Index &index)
{
    const std::string name = indexName(index.table);
    const std::string columns = joined(index.columns, "", ", ");
    const std::string newValues = joined(index.columns, "new.", ", ");
    const std::string oldValues = joined(index.columns, "old.", ", ");
    const std::string insertNew = "INSERT INTO " + name + "(rowid, " + columns + ") VALUES (new.rowid, " + newValues + ");";
    const std::string deleteOld = "INSERT INTO " + name + "(" + name + ", rowid, " + columns + ") VALUES ('delete', old.rowid, "
                                  + oldValues + ");";
    db.transaction([&] {
        for (const char *suffix : {"_insert", "_delete", "_update"})
            db.exec("DROP TRIGGER IF EXISTS " + name + suffix);
        db.exec("DROP TABLE IF EXISTS " + name);
        db.exec("CREATE VIRTUAL TABLE " + name + " USING fts5(" + columns + ", content='" + index.table
                + "', content_rowid='rowid', tokenize='trigram')");
        db.exec("CREATE TRIGGER " + name + "_insert AFTER INSERT ON " + index.table + " BEGIN " + insertNew + " END");
        db.exec("CREATE TRIGGER " + name + "_delete AFTER DELETE ON " + index.table + " BEGIN " + deleteOld + " END");
        db.exec("CREATE TRIGGER " + name + "_update AFTER UPDATE OF " + columns + " ON " + index.table + " BEGIN "
                + deleteOld + " " + insertNew + " END");
        db.exec("INSERT INTO " + name + "(" + name + ") VALUES ('rebuild')");
    });
}

const Index *indexOf(const std::string &table)
{
    for (const Index &index : indexes())
        if (index.table == table)
            return &index;
    return nullptr;
}

} // namespace

const std::vector<Index> &indexes()
{
    static const std::vector<Index> all = {
        {"items", {"name", "nameEn", "categoryName"}},
        {"sales", {"invoiceNo", "customerName", "userName"}},
        {"purchases", {"invoiceNo", "supplierName", "userName"}},
        {"bonds", {"id", "serialNo", "fromName", "toName", "userName"}},
    };
    return all;
}

std::string indexName(const std::string &table)
{
    return table + "_search";
}

bool ensure(Database &db)
{
    if (!usable())
        return false;
    try {
        for (const Index &index : indexes()) {
            if (storedColumns(db, indexName(index.table)) == index.columns)
                continue;
            QElapsedTimer timer;
            timer.start();
            make(db, index);
            if (timer.elapsed() >= 100)
                qInfo("The search index of %s was made in %lld ms", index.table.c_str(), qint64(timer.elapsed()));
        }
    } catch (const std::exception &e) {
        qWarning("The search indexes cannot be made: %s", e.what());
        usable() = false;
    }
    return usable();
}

bool available()
{
    return usable();
}

bool narrows(const QString &text)
{
    // Characters as the tokenizer counts them: code points, not UTF-16 units.
    int characters = 0;
    for (qsizetype i = 0; i < text.size() && characters < 3; ++i) {
        if (!text.at(i).isLowSurrogate())
            ++characters;
    }
    return characters >= 3;
}

Filter narrowed(Database *store, const std::string &table, const std::vector<std::string> &columns,
                const QString &text, const Filter &search)
{
    const Index *index = indexOf(table);
    if (!store || !index || columns.empty() || !narrows(text) || !available())
        return search;
    for (const std::string &column : columns) {
        if (std::find(index->columns.begin(), index->columns.end(), column) == index->columns.end())
            return search;
    }
    // The lists' LIKE still takes "%" and "_" for wildcards: such a text is no literal
    // text the index could hold.
    if (text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_')))
        return search;
    // One phrase (the text, its quotes doubled) in the named columns: the rows holding
    // the text's characters in a row in one of them.
    const QString phrase = QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                           + QLatin1Char('"');
    const QString query = QStringLiteral("{") + QString::fromStdString(joined(columns, "", " ")) + QStringLiteral("} : ")
                          + phrase;
    const std::string name = indexName(table);
    auto candidates = store->prepare("SELECT count(*) FROM (SELECT rowid FROM " + name + " WHERE " + name
                                     + " MATCH ? LIMIT ?)");
    candidates.bind(1, query).bind(2, qint64(kMostCandidates + 1));
    if (!candidates.step() || candidates.integer(0) > kMostCandidates)
        return search;
    Json args = Json::array({ss(query)});
    for (const Json &a : search.args)
        args.push_back(a);
    std::string clause = "rowid IN (SELECT rowid FROM " + name + " WHERE " + name + " MATCH ?)";
    if (!search.clause.empty())
        clause += " AND (" + search.clause + ")";
    return Filter(clause, args);
}

} // namespace TextSearch
