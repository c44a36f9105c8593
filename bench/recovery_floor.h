#pragma once

// The floor of a recovery: the same rows received, read and stored by bare statements,
// one transaction a table, with nothing of the program around them. Each table's reply
// is received whole through Qt's HTTP client, read whole with simdjson's DOM parser,
// and its records' rows (an item's unit variations, a document's lines with it) are
// written by one plain INSERT of every column a table, bound straight from the parsed
// values, into a store made as the program makes it, with its indexes and without its
// triggers (the search indexes, the vouchers' sums and the balances are what the
// recovery makes besides the rows; the floor makes none). Tables one after another,
// as a program that does only this would.
#include "bench_support.h"

#include "services/database.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "services/sync/table_download.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"
#include "utils/password_hash.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <simdjson.h>

#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace RecoveryFloor {

using Element = simdjson::dom::element;

// A table's columns, where each key of a record goes, and the statement that writes
// all of them.
struct Columns
{
    std::vector<std::string> names;
    std::vector<bool> defaulted; // NOT NULL with a default: a missing value takes it
    std::vector<std::string> defaults;
    struct KeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, int, KeyHash, std::equal_to<>> byKey;
    int id = -1, syncStatus = -1, lastModified = -1;
};

inline Columns columnsOf(Database &db, const std::string &table)
{
    Columns c;
    for (const Json &column : db.query("SELECT name, \"notnull\" AS nn, dflt_value AS d FROM pragma_table_info(?)",
                                       Json::array({table}))) {
        const int i = int(c.names.size());
        const std::string name = column["name"].get<std::string>();
        c.names.push_back(name);
        const bool defaulted = column["nn"] == 1 && column["d"].is_string();
        c.defaulted.push_back(defaulted);
        std::string d = defaulted ? column["d"].get<std::string>() : std::string();
        if (d.size() >= 2 && d.front() == '\'' && d.back() == '\'')
            d = d.substr(1, d.size() - 2);
        c.defaults.push_back(d);
        c.byKey[name == "itemUnit" ? "item" : name] = i;
        if (name == "id")
            c.id = i;
        else if (name == "syncStatus")
            c.syncStatus = i;
        else if (name == "lastModified")
            c.lastModified = i;
    }
    return c;
}

inline std::string insertSql(const std::string &table, const Columns &c)
{
    std::string sql = "INSERT INTO " + table + " (";
    std::string marks;
    for (const std::string &name : c.names) {
        if (!marks.empty()) {
            sql += ", ";
            marks += ", ";
        }
        sql += name;
        marks += '?';
    }
    return sql + ") VALUES (" + marks + ")";
}

// Binds a parsed value as the column's value.
inline void bindValue(Statement &st, int index, const Element &v)
{
    switch (v.type()) {
    case simdjson::dom::element_type::STRING:
        st.bindUncopied(index, std::string_view(v.get_string().value_unsafe()));
        break;
    case simdjson::dom::element_type::INT64:
        st.bind(index, qint64(v.get_int64().value_unsafe()));
        break;
    case simdjson::dom::element_type::UINT64:
        st.bind(index, double(v.get_uint64().value_unsafe()));
        break;
    case simdjson::dom::element_type::DOUBLE:
        st.bind(index, v.get_double().value_unsafe());
        break;
    case simdjson::dom::element_type::BOOL:
        st.bind(index, qint64(v.get_bool().value_unsafe() ? 1 : 0));
        break;
    case simdjson::dom::element_type::NULL_VALUE:
        st.bindNull(index);
        break;
    default:
        st.bind(index, std::string_view(simdjson::minify(v)));
        break;
    }
}

// The values a record does not carry itself: a line's document, a user's password as
// stored and roles joined.
struct Given
{
    int column = -1;
    std::string value;
};

// Writes one record's row: each column from the key of its name (the id from "_id", else
// "id"; a movement's item unit from "item"), 1 for its sync status, the time now for a
// missing date of change, a fresh id where it has none.
inline void writeRow(Statement &st, const Columns &c, const Element &record, const std::string &now,
                     std::vector<Element> &slots, const std::vector<Given> &given = {})
{
    // A slot holds the record's value of its column; a given value or a missing one
    // leaves it null.
    slots.assign(c.names.size(), Element());
    std::vector<char> found(c.names.size(), 0);
    bool serverId = false;
    // Held: a range over the temporary result would outlive it.
    const simdjson::dom::object object = record.get_object().value_unsafe();
    for (const auto field : object) {
        const bool isServerId = field.key == "_id";
        const auto at = c.byKey.find(isServerId ? std::string_view("id") : field.key);
        if (at == c.byKey.end() || (at->second == c.id && serverId))
            continue;
        serverId = serverId || isServerId;
        slots[size_t(at->second)] = field.value;
        found[size_t(at->second)] = 1;
    }
    for (const Given &g : given)
        found[size_t(g.column)] = 2;
    for (size_t i = 0; i < c.names.size(); ++i) {
        const int index = int(i) + 1;
        if (found[i] == 2)
            continue;
        if (int(i) == c.syncStatus)
            st.bind(index, qint64(1));
        else if (found[i] && !slots[i].is_null())
            bindValue(st, index, slots[i]);
        else if (int(i) == c.lastModified)
            st.bindUncopied(index, now);
        else if (int(i) == c.id)
            st.bind(index, BsonId::generate());
        else if (c.defaulted[i])
            st.bindUncopied(index, c.defaults[i]);
        else
            st.bindNull(index);
    }
    for (const Given &g : given)
        st.bindUncopied(g.column + 1, g.value);
    st.run();
}

struct Result
{
    double ms = 0;
    bool ok = false;
};

// The floor of recovering the shop `server` serves into a fresh store at `path`.
inline Result measure(const QUrl &server, const QString &path)
{
    {
        DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
        model.init(path);
    }
    auto db = Database::open(path);
    for (const Json &trigger : db->query("SELECT name FROM sqlite_master WHERE type = 'trigger'"))
        db->exec("DROP TRIGGER " + trigger["name"].get<std::string>());
    QNetworkAccessManager http;
    simdjson::dom::parser parser;
    const auto start = Bench::Clock::now();
    for (const QString &name : TableDownload::tableNames()) {
        // Received.
        QNetworkReply *reply = http.get(QNetworkRequest(QUrl(server.toString() + QStringLiteral("/sync/") + name)));
        QDeadlineTimer deadline(600000);
        while (!reply->isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        // Read.
        Element records;
        if (reply->error() != QNetworkReply::NoError || parser.parse(body.constData(), size_t(body.size())).get(records)) {
            std::fprintf(stderr, "the floor could not receive or read %s\n", qPrintable(name));
            return {};
        }
        // Stored.
        const std::string table = name.toStdString();
        const std::string now = DateTimes::toIsoUtf8(DateTimes::now());
        const std::vector<std::string> written = TableDownload::writtenTables(table);
        std::vector<Columns> columns;
        for (const std::string &t : written)
            columns.push_back(columnsOf(*db, t));
        // A user's password is stored hashed: hashed side by side, as the recovery does.
        const simdjson::dom::array list = records.get_array().value_unsafe();
        std::vector<std::future<std::string>> hashes;
        if (table == "users")
            for (const Element record : list)
                hashes.push_back(std::async(std::launch::async, [password = std::string(record["password"].get_string().value_unsafe())] {
                    return PasswordHash::forStorage(QString::fromStdString(password)).toStdString();
                }));
        db->transaction([&] {
            Statement parent = db->prepare(insertSql(table, columns[0]));
            std::optional<Statement> lines;
            if (written.size() > 1)
                lines.emplace(db->prepare(insertSql(written[1], columns[1])));
            const auto byName = [&](const Columns &c, const char *column) { return c.byKey.at(column); };
            std::vector<Element> slots;
            size_t n = 0;
            for (const Element record : list) {
                std::vector<Given> given;
                if (table == "users") {
                    std::string roles;
                    const simdjson::dom::array keys = record["roles"].get_array().value_unsafe();
                    for (const Element role : keys)
                        roles += (roles.empty() ? "" : ",") + std::string(role.get_string().value_unsafe());
                    given = {{byName(columns[0], "password"), hashes[n].get()}, {byName(columns[0], "roles"), roles}};
                }
                std::string parentId;
                if (lines) {
                    Element id;
                    parentId = record["_id"].get(id) ? BsonId::generate().toStdString()
                                                     : std::string(id.get_string().value_unsafe());
                    given.push_back({columns[0].id, parentId});
                }
                writeRow(parent, columns[0], record, now, slots, given);
                ++n;
                Element children;
                if (!lines || record[table == "items" ? "units" : "items"].get(children) || !children.is_array())
                    continue;
                std::vector<Given> lineGiven;
                if (table != "items")
                    lineGiven.push_back({byName(columns[1], "invoiceId"), parentId});
                const simdjson::dom::array childList = children.get_array().value_unsafe();
                for (const Element line : childList)
                    writeRow(*lines, columns[1], line, now, slots, lineGiven);
            }
        });
    }
    return {Bench::msSince(start), true};
}

// Whether the floor's store holds as many rows of each table as the recovered one (the
// program's own rows, the rounding service, apart).
inline bool sameRows(Database &recovered, const QString &floorPath, const std::string &programsOwn)
{
    auto floor = Database::open(floorPath);
    bool same = true;
    for (const QString &name : TableDownload::tableNames()) {
        for (const std::string &table : TableDownload::writtenTables(name.toStdString())) {
            const std::string count = "SELECT count(*) FROM " + table;
            const Json mine = recovered.scalar(count + (table == "items" ? " WHERE id <> " + programsOwn : ""));
            const Json theirs = floor->scalar(count);
            if (mine != theirs) {
                std::fprintf(stderr, "  the floor stored %s rows of %s, the recovery %s\n", theirs.dump().c_str(),
                             table.c_str(), mine.dump().c_str());
                same = false;
            }
        }
    }
    return same;
}

} // namespace RecoveryFloor
