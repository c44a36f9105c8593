#include "services/helpers/text_search.h"

#include "services/balance_engine.h"
#include "services/database.h"
#include "services/models/replaced_rows.h"
#include "utils/log_categories.h"
#include "utils/plain_text.h"

#include <QDebug>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace TextSearch {
namespace {

// The tokenizer of an older program's indexes. SQLite drops an FTS5 table only when it
// knows the table's tokenizer, so this stand-in (which gives no token) is registered on the
// connection that converts such a store, just before it drops the old index.
int retiredCreate(void *, const char **, int, Fts5Tokenizer **out)
{
    static int instance = 0;
    *out = reinterpret_cast<Fts5Tokenizer *>(&instance);
    return SQLITE_OK;
}

void retiredDelete(Fts5Tokenizer *) {}

int retiredTokenize(Fts5Tokenizer *, void *, int, const char *, int, int (*)(void *, int, const char *, int, int, int))
{
    return SQLITE_OK;
}

fts5_api *fts5Of(sqlite3 *db)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(st, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    return api;
}

// Every indexed text is followed by two characters U+001F, which no search text holds
// (narrows() keeps control characters out of the index's queries): so every character of
// a text begins a trigram, the first one or two characters of that trigram being a text of
// one or two characters found there (see candidates()).
const char *const kTail = " || char(31, 31)";

// FTS5's own settings of how many bytes of terms it gathers before writing them as a
// piece of the index, and of how many pieces it lets pile up before merging them.
constexpr int kDefaultHashBytes = 1 << 20;
constexpr int kDefaultAutomerge = 4;
// What a fill of a whole table gathers instead.
constexpr int kFillHashBytes = 128 << 20;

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

// The statement making the index: a contentless FTS5 table (it holds the texts' trigrams
// and rowids, not the texts) with SQLite's own trigram tokenizer, so any SQLite client
// (the sqlite3 shell too) can write the table its triggers follow.
std::string createSql(const Index &index)
{
    const std::string name = indexName(index.table);
    return "CREATE VIRTUAL TABLE " + name + " USING fts5(" + joined(index.columns, "", ", ")
           + ", content='', tokenize='trigram case_sensitive 0')";
}

// The values the index takes of a row ("new" or "old", or "" for the table's own row):
// each column followed by the tail (kTail); NULL stays NULL.
std::string indexedValues(const Index &index, const std::string &row)
{
    std::string out;
    for (const std::string &column : index.columns)
        out += (out.empty() ? "" : ", ") + (row.empty() ? column : row + "." + column) + kTail;
    return out;
}

// The statements of the index's three triggers: insert, delete and update, in that order.
// They take out the texts of the rows a write replaced without their delete trigger
// (INSERT OR REPLACE with recursive_triggers off), read from the table's copies of them.
std::vector<std::string> triggerSql(const Index &index)
{
    const std::string name = indexName(index.table);
    const std::string columns = joined(index.columns, "", ", ");
    const ReplacedRows replaced(index.table);
    const std::string insertNew = "INSERT INTO " + name + "(rowid, " + columns + ") VALUES (new.rowid, "
                                  + indexedValues(index, "new") + ");";
    const std::string deleteOld = "INSERT INTO " + name + "(" + name + ", rowid, " + columns + ") VALUES ('delete', old.rowid, "
                                  + indexedValues(index, "old") + ");";
    // Before the written row's texts go in: it may take a replaced row's rowid.
    const auto deleteReplaced = [&](const std::string &condition) {
        return "INSERT INTO " + name + "(" + name + ", rowid, " + columns + ") SELECT 'delete', s.replaced, "
               + indexedValues(index, "s") + " FROM " + replaced.copies() + " AS s WHERE " + replaced.gone("s")
               + (condition.empty() ? "" : " AND " + condition) + "; ";
    };
    return {"CREATE TRIGGER " + name + "_insert AFTER INSERT ON " + index.table + " BEGIN " + deleteReplaced({})
                + insertNew + " END",
            "CREATE TRIGGER " + name + "_delete AFTER DELETE ON " + index.table + " BEGIN " + deleteOld + " "
                + replaced.forgetSql() + "END",
            "CREATE TRIGGER " + name + "_update AFTER UPDATE OF " + replaced.updateOf(index.columns) + " ON "
                + index.table + " BEGIN " + deleteReplaced(replaced.keysChanged()) + deleteOld + " " + insertNew
                + " END"};
}

// Whether the store holds the index and its three triggers as createSql() and
// triggerSql() make them, and the table's copies of replaced rows (an older program's
// index, with another tokenizer or other columns, is made again at start).
bool stored(Database &db, const Index &index)
{
    const std::string name = indexName(index.table);
    std::vector<std::string> wanted = triggerSql(index);
    wanted.insert(wanted.begin(), createSql(index));
    const std::vector<std::string> names = {name, name + "_insert", name + "_delete", name + "_update"};
    for (size_t i = 0; i < names.size(); ++i) {
        const auto row = db.queryOne("SELECT sql FROM sqlite_master WHERE name = ?", Json::array({names[i]}));
        if (!row || !(*row)["sql"].is_string() || (*row)["sql"].get<std::string>() != wanted[i])
            return false;
    }
    return ReplacedRows(index.table).stored(db);
}

void dropTriggers(Database &db, const std::string &prefix)
{
    for (const char *suffix : {"_insert", "_delete", "_update"})
        db.exec("DROP TRIGGER IF EXISTS " + prefix + suffix);
}

// Makes the index afresh, filled from the table's rows. An older program's index (its
// tokenizer "ngram" was that program's own) is dropped with a stand-in of its tokenizer.
void make(Database &db, const Index &index)
{
    const std::string name = indexName(index.table);
    const auto old = db.queryOne("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", Json::array({name}));
    if (old && (*old)["sql"].is_string() && (*old)["sql"].get<std::string>().find("tokenize='ngram'") != std::string::npos) {
        static fts5_tokenizer retired = {&retiredCreate, &retiredDelete, &retiredTokenize};
        if (fts5_api *api = fts5Of(db.handle()))
            api->xCreateTokenizer(api, "ngram", nullptr, &retired, nullptr);
    }
    db.transaction([&] {
        dropTriggers(db, name);
        db.exec("DROP TABLE IF EXISTS " + name);
        db.exec(createSql(index));
        ReplacedRows(index.table).ensure(db);
        for (const std::string &trigger : triggerSql(index))
            db.exec(trigger);
        // The fill's terms are gathered in memory (up to kFillHashBytes) and written as one
        // piece, with no merging on the way: FTS5's own settings (a piece per MiB, merged
        // as they pile up) made the fill and its merge twice as long. Both are set back
        // for the writes that follow.
        const std::string setting = "INSERT INTO " + name + "(" + name + ", rank) VALUES ";
        db.exec(setting + "('hashsize', " + std::to_string(kFillHashBytes) + ")");
        db.exec(setting + "('automerge', 0)");
        // In the table's row order: FTS5 writes out what it gathered whenever a row number
        // falls back, and a scan by a covering index of the searched columns (the
        // vouchers have one) would leave hundreds of pieces to merge.
        db.exec("INSERT INTO " + name + "(rowid, " + joined(index.columns, "", ", ") + ") SELECT rowid, "
                + indexedValues(index, "") + " FROM " + index.table + " ORDER BY rowid");
        db.exec(setting + "('hashsize', " + std::to_string(kDefaultHashBytes) + ")");
        db.exec(setting + "('automerge', " + std::to_string(kDefaultAutomerge) + ")");
    });
    // An index filled in bulk is left in many pieces that SQLite goes on merging, a little
    // at each later write: on a big store that made every document written afterwards
    // about three times dearer. Merged into one piece now, a write merges only what it adds.
    // The index is right either way, so a failure here is only reported.
    try {
        db.exec("INSERT INTO " + name + "(" + name + ") VALUES ('optimize')");
    } catch (const std::exception &e) {
        qCWarning(lcStore, "The search index of %s could not be merged: %s", index.table.c_str(), e.what());
    }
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
            if (stored(db, index))
                continue;
            QElapsedTimer timer;
            timer.start();
            make(db, index);
            if (timer.elapsed() >= 100)
                qCInfo(lcStore, "The search index of %s was made in %lld ms", index.table.c_str(),
                       qint64(timer.elapsed()));
        }
    } catch (const std::exception &e) {
        qCWarning(lcStore, "The search indexes cannot be made: %s", e.what());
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
    return !text.isEmpty() && !PlainText::hasControl(text);
}

QString cleaned(const QString &text)
{
    return PlainText::clean(text);
}

namespace {
// The text as the index holds it (the trigram tokenizer folds case as it pleases, so it is
// asked): the first trigram of the text followed by the tail, without the tail. "" when
// the tokenizer cannot be had.
std::string folded(Database &db, const QString &text)
{
    fts5_api *api = fts5Of(db.handle());
    void *context = nullptr;
    fts5_tokenizer trigram{};
    if (!api || api->xFindTokenizer(api, "trigram", &context, &trigram) != SQLITE_OK)
        return {};
    const char *options[] = {"case_sensitive", "0"};
    Fts5Tokenizer *tokenizer = nullptr;
    if (trigram.xCreate(context, options, 2, &tokenizer) != SQLITE_OK)
        return {};
    const QByteArray utf8 = (text + QString(2, QChar(0x1f))).toUtf8();
    std::string first;
    const auto take = [](void *out, int, const char *token, int size, int, int) {
        auto *kept = static_cast<std::string *>(out);
        if (kept->empty())
            kept->assign(token, size_t(size));
        return SQLITE_OK;
    };
    trigram.xTokenize(tokenizer, &first, FTS5_TOKENIZE_DOCUMENT, utf8.constData(), int(utf8.size()), take);
    trigram.xDelete(tokenizer);
    while (!first.empty() && first.back() == '\x1f')
        first.pop_back();
    return first;
}

// The fts5vocab table of the index's terms on this connection ("temp.<index>_terms"),
// made at its first use. It is the connection's own, in its temp schema, and reads the
// store's index as it stands at each query, so it never goes stale. A reader's connection
// refuses writes of any kind while its query_only is on, its temp schema's too: that is
// lifted for this one statement. The store stays read-only to it all the same, as the
// connection was opened read-only (SQLITE_OPEN_READONLY), and a connection that writes
// the store has query_only off.
std::string termsOf(Database &db, const Index &index)
{
    const std::string name = indexName(index.table) + "_terms";
    if (db.scalar("SELECT count(*) FROM temp.sqlite_master WHERE name = ?", Json::array({name})) != 0)
        return "temp." + name;
    const bool queryOnly = db.scalar("PRAGMA query_only") != 0;
    if (queryOnly)
        db.exec("PRAGMA query_only=OFF");
    try {
        db.exec("CREATE VIRTUAL TABLE IF NOT EXISTS temp." + name + " USING fts5vocab(main, " + indexName(index.table)
                + ", instance)");
    } catch (...) {
        if (queryOnly)
            db.exec("PRAGMA query_only=ON");
        throw;
    }
    if (queryOnly)
        db.exec("PRAGMA query_only=ON");
    return "temp." + name;
}

// The statement reading the rowids of the rows whose index holds `text` in one of
// `columns` (a superset of the rows LIKE "%text%" finds there), its arguments appended to
// `args`; "" when there is none.
//
// A text of three characters or more: one phrase of its trigrams (the text, its quotes
// doubled) in the named columns.
//
// A shorter text (one or two characters) is found among the trigrams it begins: every
// place a text holds it begins a trigram, as the tail follows every text. Those trigrams
// sit together in the index's sorted terms, from the text itself up to the text followed
// by the last character, and an fts5vocab table of the index (termsOf(): made on this
// connection, in its temp schema, nothing in the store to keep current) reads their rows:
// a seek and the rows of those few terms. A text no row holds costs one seek (well under a
// millisecond on a table of 400,000 rows); a frequent one reads its first
// kMostCandidates + 1 rows before the search gives the index up.
std::string candidates(Database &db, const Index &index, const std::vector<std::string> &columns, const QString &text,
                       Json &args)
{
    const std::string name = indexName(index.table);
    if (holdsTrigram(text)) {
        const QString phrase = QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                               + QLatin1Char('"');
        args.push_back(ss(QStringLiteral("{") + QString::fromStdString(joined(columns, "", " ")) + QStringLiteral("} : ")
                          + phrase));
        return "SELECT rowid FROM " + name + " WHERE " + name + " MATCH ?";
    }
    const std::string start = folded(db, text);
    if (start.empty())
        return {};
    const std::string terms = termsOf(db, index);
    args.push_back(start);
    args.push_back(start + "\xF4\x8F\xBF\xBF"); // U+10FFFF
    return "SELECT DISTINCT doc FROM " + terms + " WHERE term >= ? AND term < ? AND col IN ('" + joined(columns, "", "', '")
           + "')";
}
} // namespace

std::string indexedText(const std::string &text)
{
    return text + "\x1f\x1f";
}

bool holdsTrigram(const QString &text)
{
    return text.toUcs4().size() >= 3;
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
    // The candidates are read once, here; the search names them by rowid, so that its
    // count and its page do not match the index again.
    Json args = Json::array();
    std::string rowids = "[";
    try {
        const std::string source = candidates(*store, *index, columns, text, args);
        if (source.empty())
            return search;
        auto read = store->prepare(source + " LIMIT ?");
        read.bindAll(args).bind(int(args.size()) + 1, qint64(mostCandidates + 1));
        int count = 0;
        while (read.step()) {
            if (++count > mostCandidates) {
                Filter frequent = search;
                frequent.tooManyToCount = true;
                return frequent;
            }
            if (count > 1)
                rowids += ',';
            rowids += std::to_string(read.integer(0));
        }
    } catch (const DatabaseError &e) {
        // A search stopped on purpose (a newer text, a list closed) is no failure: it ends
        // here, and its list shows nothing of it.
        if ((e.code() & 0xff) == SQLITE_INTERRUPT)
            throw;
        // The search's own LIKE gives the same rows, only slower.
        qCWarning(lcStore, "The search index of %s cannot be read: %s", table.c_str(), e.what());
        return search;
    } catch (const std::exception &e) {
        qCWarning(lcStore, "The search index of %s cannot be read: %s", table.c_str(), e.what());
        return search;
    }
    rowids += ']';
    args = Json::array({rowids});
    for (const Json &a : search.args)
        args.push_back(a);
    std::string clause = "rowid IN (SELECT value FROM json_each(?))";
    if (!search.clause.empty())
        clause += " AND CASE WHEN (" + search.clause + ") THEN 1 END";
    return Filter(clause, args);
}

std::optional<qint64> readAhead(Database &db, const std::string &table, std::optional<qint64> after, int pieces)
{
    if (!indexOf(table) || !available())
        return std::nullopt;
    // FTS5 keeps an index's pieces in "<index>_data" by id, written in that order at its
    // fill, so the pages are read mostly in the file's order.
    auto read = db.prepare("SELECT id FROM " + indexName(table) + "_data WHERE id > ? ORDER BY id LIMIT ?");
    read.bind(1, after.value_or(std::numeric_limits<qint64>::min())).bind(2, qint64(pieces));
    std::optional<qint64> last;
    int count = 0;
    while (read.step()) {
        last = read.integer(0);
        ++count;
    }
    return count < pieces ? std::nullopt : last;
}

BulkWrite::BulkWrite(Database &db, const std::string &table) : m_db(db), m_table(table)
{
    const Index *index = indexOf(table);
    if (index && available() && stored(db, *index)) {
        dropTriggers(db, indexName(table));
        m_index = index;
    }
    if (table == "bonds" && BalanceEngine::hasMonthSums(db)) {
        for (const std::string &name : BalanceEngine::monthSumsTriggerNames())
            db.exec("DROP TRIGGER IF EXISTS " + name);
        m_monthSums = true;
    }
    // The copying triggers too (a writer that dropped the index's own triggers, to copy
    // in an index built aside, leaves them): the table has no trigger while its rows are
    // written or copied whole.
    if (index || m_monthSums) {
        const ReplacedRows replaced(table);
        for (const std::string &name : replaced.triggerNames())
            if (db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = ?",
                          Json::array({name})) == 1)
                m_copying = true;
        replaced.dropTriggers(db);
    }
}

void BulkWrite::takeMonthSums(const std::string &summedIn)
{
    if (m_monthSums && BalanceEngine::ensureMonthSums(m_db, summedIn))
        m_monthSums = false;
}

void BulkWrite::finish()
{
    // The rows are stored by now: an index that cannot be made again leaves the searches
    // reading every row (as without the indexes), and the next start makes it.
    if (m_index) {
        try {
            make(m_db, *m_index);
        } catch (const std::exception &e) {
            qCWarning(lcStore, "The search index of %s cannot be made again: %s", m_index->table.c_str(), e.what());
            usable() = false;
        }
    }
    if (m_monthSums)
        BalanceEngine::ensureMonthSums(m_db);
    if (m_copying) {
        // Made again unless made meanwhile with the index or the sums (the next start
        // makes whatever is missing, as it does for an index it finds incomplete).
        try {
            ReplacedRows(m_table).ensure(m_db);
        } catch (const std::exception &e) {
            qCWarning(lcStore, "The copies of the rows replaced in %s cannot be kept: %s", m_table.c_str(), e.what());
        }
    }
    m_index = nullptr;
    m_monthSums = false;
    m_copying = false;
}

} // namespace TextSearch
