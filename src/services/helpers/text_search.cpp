#include "services/helpers/text_search.h"

#include "services/balance_engine.h"
#include "services/database.h"

#include <QDebug>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>
#include <vector>

namespace TextSearch {
namespace {

// The "ngram" tokenizer. A document gives, at each character, the character itself and,
// at the same place, the pair it begins with the next character; a query gives the
// pairs of its text in a row (a single character itself). So a phrase finds the rows
// holding the text's characters in a row: any text of one character or more. Basic Latin
// letters are taken in lower case, as LIKE folds them; every other character as it is.
int ngramCreate(void *, const char **, int, Fts5Tokenizer **out)
{
    static int instance = 0;
    *out = reinterpret_cast<Fts5Tokenizer *>(&instance);
    return SQLITE_OK;
}

void ngramDelete(Fts5Tokenizer *) {}

int ngramTokenize(Fts5Tokenizer *, void *context, int flags, const char *text, int size,
                  int (*token)(void *, int, const char *, int, int, int))
{
    if (size <= 0 || !text)
        return SQLITE_OK;
    std::string folded(text, size_t(size));
    std::vector<int> starts; // each character's first byte, then the end
    for (int i = 0; i < size;) {
        starts.push_back(i);
        const unsigned char c = static_cast<unsigned char>(folded[size_t(i)]);
        if (c >= 'A' && c <= 'Z')
            folded[size_t(i)] = char(c - 'A' + 'a');
        const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        int taken = 1;
        while (taken < length && i + taken < size && (static_cast<unsigned char>(folded[size_t(i + taken)]) >> 6) == 0x2)
            ++taken;
        i += taken;
    }
    starts.push_back(size);
    const int count = int(starts.size()) - 1;
    const char *bytes = folded.data();
    auto emit = [&](int first, int characters, int tokenFlags) {
        const int from = starts[size_t(first)], to = starts[size_t(first + characters)];
        return token(context, tokenFlags, bytes + from, to - from, from, to);
    };
    int rc = SQLITE_OK;
    if ((flags & FTS5_TOKENIZE_QUERY) && !(flags & FTS5_TOKENIZE_DOCUMENT)) {
        if (count == 1)
            return emit(0, 1, 0);
        for (int i = 0; i + 1 < count && rc == SQLITE_OK; ++i)
            rc = emit(i, 2, 0);
        return rc;
    }
    for (int i = 0; i < count && rc == SQLITE_OK; ++i) {
        rc = emit(i, 1, 0);
        if (rc == SQLITE_OK && i + 1 < count)
            rc = emit(i, 2, FTS5_TOKEN_COLOCATED);
    }
    return rc;
}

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

// The statement making the index.
std::string createSql(const Index &index)
{
    const std::string name = indexName(index.table);
    return "CREATE VIRTUAL TABLE " + name + " USING fts5(" + joined(index.columns, "", ", ") + ", content='" + index.table
           + "', content_rowid='rowid', tokenize='ngram')";
}

// Whether the store holds the index as createSql() makes it, with its three triggers.
bool stored(Database &db, const Index &index)
{
    const std::string name = indexName(index.table);
    const auto row = db.queryOne("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", Json::array({name}));
    if (!row || !(*row)["sql"].is_string() || (*row)["sql"].get<std::string>() != createSql(index))
        return false;
    const Json triggers = db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (?, ?, ?)",
                                    Json::array({name + "_insert", name + "_delete", name + "_update"}));
    return triggers.get<qint64>() == 3;
}

void dropTriggers(Database &db, const std::string &prefix)
{
    for (const char *suffix : {"_insert", "_delete", "_update"})
        db.exec("DROP TRIGGER IF EXISTS " + prefix + suffix);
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
        dropTriggers(db, name);
        db.exec("DROP TABLE IF EXISTS " + name);
        db.exec(createSql(index));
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

void addTokenizer(sqlite3 *db)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(st, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (!api) {
        usable() = false;
        return;
    }
    static fts5_tokenizer ngram = {&ngramCreate, &ngramDelete, &ngramTokenize};
    if (api->xCreateTokenizer(api, "ngram", nullptr, &ngram, nullptr) != SQLITE_OK)
        usable() = false;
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
            if (stored(db, index))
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

namespace {
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}
} // namespace

bool narrows(const QString &text)
{
    return !text.isEmpty() && std::none_of(text.begin(), text.end(), isControl);
}

QString cleaned(const QString &text)
{
    QString out = text;
    out.removeIf(isControl);
    return out;
}

Filter narrowed(Database *store, const std::string &table, const std::vector<std::string> &columns,
                const QString &text, const Filter &search, int mostCandidates)
{
    const Index *index = indexOf(table);
    if (!store || !index || columns.empty() || !narrows(text) || !available())
        return search;
    for (const std::string &column : columns) {
        if (std::find(index->columns.begin(), index->columns.end(), column) == index->columns.end())
            return search;
    }
    // One phrase (the text, its quotes doubled) in the named columns: the rows holding
    // the text's characters in a row in one of them.
    const QString phrase = QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                           + QLatin1Char('"');
    const QString query = QStringLiteral("{") + QString::fromStdString(joined(columns, "", " ")) + QStringLiteral("} : ")
                          + phrase;
    const std::string name = indexName(table);
    // The candidates are read once, here; the search names them by rowid, so that its
    // count and its page do not match the phrase again.
    std::string rowids = "[";
    try {
        auto candidates = store->prepare("SELECT rowid FROM " + name + " WHERE " + name + " MATCH ? LIMIT ?");
        candidates.bind(1, query).bind(2, qint64(mostCandidates + 1));
        int count = 0;
        while (candidates.step()) {
            if (++count > mostCandidates)
                return search;
            if (count > 1)
                rowids += ',';
            rowids += std::to_string(candidates.integer(0));
        }
    } catch (const std::exception &e) {
        // The search's own LIKE gives the same rows, only slower.
        qWarning("The search index of %s cannot be read: %s", table.c_str(), e.what());
        return search;
    }
    rowids += ']';
    Json args = Json::array({rowids});
    for (const Json &a : search.args)
        args.push_back(a);
    std::string clause = "rowid IN (SELECT value FROM json_each(?))";
    if (!search.clause.empty())
        clause += " AND CASE WHEN (" + search.clause + ") THEN 1 END";
    return Filter(clause, args);
}

BulkWrite::BulkWrite(Database &db, const std::string &table) : m_db(db)
{
    const Index *index = indexOf(table);
    if (index && available() && stored(db, *index)) {
        dropTriggers(db, indexName(table));
        m_index = index;
    }
    if (table == "bonds" && BalanceEngine::hasMonthSums(db)) {
        dropTriggers(db, "bond_month_sums");
        m_monthSums = true;
    }
}

void BulkWrite::finish()
{
    if (m_index)
        make(m_db, *m_index);
    if (m_monthSums)
        BalanceEngine::ensureMonthSums(m_db);
    m_index = nullptr;
    m_monthSums = false;
}

} // namespace TextSearch
