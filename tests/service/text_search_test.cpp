// The search indexes: a list search through the index finds exactly the rows
// its plain LIKE finds, for every searched table, over texts with wildcard and escape
// characters, quotes, Arabic, letters outside basic Latin, short texts and no match,
// and it stays so after rows are renamed, deleted and replaced.
#include "screens/catalog/products_screen.h"
#include "screens/finance/bonds_screen.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/text_search.h"
#include "test_support.h"
#include "widgets/document_list.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace {

// The values the rows hold, each in every searched column in turn.
const std::vector<const char *> kTextSearchValues = {
    "Ahmad Saleh",  "ahmad saleh", "AHMAD",     "أحمد صالح", "محمد",     "50% off",  "50 off",   "a_b c",
    "axb c",        "a\\b",        "path\\to",  "say \"hi\"", "Élan",      "élan",     "ÉLAN",     "  two  spaces",
    "000123456",    "123",         "😀😀 smile", "x",         "",          "Straße",   "STRASSE",  "İstanbul",
};

// The texts searched for.
const std::vector<const char *> kTextSearchTexts = {
    "no such text", "ahmad", "AHMAD", "Ahmad S", "hmad", "أحمد", "حمد", "صالح", "مح", "ح", "50%", "0% o", "%",
    "_", "a_b", "a\\b", "\\", "\\to", "\"hi\"", "\"", "Élan", "élan", "ÉLAN", "lan", "two  sp", "  ", "123", "234",
    "12",  "😀😀", "😀😀 ", "😀", "x", "ss", "Straße", "STRASSE", "stanbul", "İst", "a", "b c",
};

struct TextSearchStore
{
    TempSupportDir dir;
    std::unique_ptr<Database> db = openMigratedStore(dir.file(QStringLiteral("sarvo.db")));
    int next = 0;

    QString id() { return QStringLiteral("%1").arg(++next, 24, 16, QLatin1Char('0')); }

    // One row per value and column, the other searched columns holding "-".
    void fill()
    {
        for (const char *value : kTextSearchValues) {
            const std::string v = value;
            for (int column = 0; column < 3; ++column) {
                db->insert("sales", Json{{"id", ss(id())}, {"invoiceNo", column == 0 ? v : "INV-" + std::to_string(next)},
                                         {"customerName", column == 1 ? v : "-"}, {"userName", column == 2 ? v : "-"},
                                         {"type", "Cash"}, {"total", 1.0}, {"createdAt", "2025-01-01T00:00:00.000"}});
                db->insert("purchases", Json{{"id", ss(id())}, {"invoiceNo", column == 0 ? v : "-"},
                                             {"supplierName", column == 1 ? v : "-"}, {"userName", column == 2 ? v : "-"},
                                             {"type", "Cash"}, {"total", 1.0}, {"createdAt", "2025-01-01T00:00:00.000"}});
                db->insert("items", Json{{"id", ss(id())}, {"name", column == 0 ? v : "-"}, {"nameEn", column == 1 ? v : "-"},
                                         {"categoryName", column == 2 ? v : "-"}, {"type", "item"}, {"category", "c1"},
                                         {"unit", "u1"}});
            }
            for (int column = 0; column < 5; ++column) {
                const QString rowId = column == 0 ? QString::fromUtf8(value) + id() : id();
                db->insert("bonds", Json{{"id", ss(rowId)}, {"serialNo", column == 1 ? v : "S" + std::to_string(next)},
                                         {"fromAccount", "a1"}, {"fromName", column == 2 ? v : "-"}, {"toAccount", "a2"},
                                         {"toName", column == 3 ? v : "-"}, {"user", "u1"},
                                         {"userName", column == 4 ? v : "-"}, {"type", "transfer"}, {"price", 1.0},
                                         {"createdAt", "2025-01-01T00:00:00.000"}});
            }
        }
    }

    std::vector<std::string> ids(const std::string &table, const Filter &filter) { return idsOn(*db, table, filter); }

    static std::vector<std::string> idsOn(Database &on, const std::string &table, const Filter &filter)
    {
        std::vector<std::string> out;
        for (const Json &row : on.query(Query::select(table, filter, {}, "id") + " ORDER BY id", filter.args))
            out.push_back(row["id"].get<std::string>());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every text against every table: the index's rows are the plain LIKE's rows.
    // Answers how many searches found something (so that the table is not all misses).
    int expectSameRows()
    {
        const std::vector<std::pair<std::string, QStringList>> lists = {
            {"sales", {QStringLiteral("invoiceNo"), QStringLiteral("customerName"), QStringLiteral("userName")}},
            {"purchases", {QStringLiteral("invoiceNo"), QStringLiteral("supplierName"), QStringLiteral("userName")}},
            {"items", {QStringLiteral("name"), QStringLiteral("nameEn"), QStringLiteral("categoryName")}},
            {"items", {QStringLiteral("name"), QStringLiteral("categoryName")}},
            {"bonds", {}},
        };
        int found = 0;
        for (const char *typed : kTextSearchTexts) {
            const QString text = QString::fromUtf8(typed);
            for (const auto &[table, listed] : lists) {
                const QStringList columns = listed.isEmpty() ? BondsScreen::searchColumnsFor(text) : listed;
                const Filter plain = Filters::documentsMatching(text, columns, std::nullopt, std::nullopt);
                const Filter indexed = Filters::documentsFound(db.get(), table, text, columns, std::nullopt, std::nullopt);
                const auto expected = ids(table, plain);
                EXPECT_EQ(ids(table, indexed), expected) << table << " searched for \"" << typed << "\"";
                found += expected.empty() ? 0 : 1;
            }
        }
        return found;
    }
};

// How a search narrowed by the index begins: the rows it names.
const std::string kByCandidates = "rowid IN (SELECT value FROM json_each(?))";

TEST(TextSearch, IndexFindsWhatLikeFinds)
{
    TextSearchStore store;
    ASSERT_TRUE(TextSearch::available());
    store.fill();
    // The index serves every text but the empty one.
    EXPECT_TRUE(TextSearch::narrows(QStringLiteral("a")));
    EXPECT_TRUE(TextSearch::narrows(QString::fromUtf8("😀")));
    EXPECT_FALSE(TextSearch::narrows(QString()));
    const Filter narrowed = Filters::documentsFound(store.db.get(), "sales", QStringLiteral("ahmad"), {QStringLiteral("invoiceNo")},
                                                       std::nullopt, std::nullopt);
    // Narrowed: the index's candidates, named by rowid.
    EXPECT_NE(narrowed.clause.find(kByCandidates), std::string::npos);
    // "%", "_" and "\" are letters to the escaped LIKE, so the index narrows them too
    // (each compared with the plain rule below), and they match only themselves: a text
    // of three characters or more by a phrase, a shorter one among the index's terms.
    for (const char *typed : {"%", "_", "\\", "a_b", "0% o", "\\to"}) {
        const QString text = QString::fromUtf8(typed);
        const Filter escaped = Filters::documentsFound(store.db.get(), "items", text, {QStringLiteral("name")},
                                                          std::nullopt, std::nullopt);
        EXPECT_NE(escaped.clause.find(kByCandidates), std::string::npos) << typed;
    }
    const Filter underscore = Filters::documentsMatching(QStringLiteral("a_b"), {QStringLiteral("name")}, std::nullopt, std::nullopt);
    EXPECT_EQ(store.ids("items", underscore).size(), 1u); // "a_b c", not "axb c"
    EXPECT_GT(store.expectSameRows(), 40);
}

TEST(TextSearch, IndexFollowsRenamedDeletedAndReplacedRows)
{
    TextSearchStore store;
    store.fill();
    Database &db = *store.db;
    db.execute("UPDATE sales SET customerName = 'Ahmad ' || customerName WHERE customerName = 'محمد'");
    db.execute("UPDATE items SET name = 'renamed' WHERE name = 'Ahmad Saleh'");
    db.execute("UPDATE bonds SET toName = 'Élan vital', price = 2 WHERE toName = 'ahmad saleh'");
    db.execute("DELETE FROM purchases WHERE supplierName = 'AHMAD'");
    db.execute("DELETE FROM bonds WHERE fromName = '50% off'");
    // A row replaced by its id takes the new texts only.
    for (const Json &row : db.query("SELECT * FROM sales WHERE userName = 'say \"hi\"'")) {
        Json replaced = row;
        replaced["userName"] = "new user";
        db.upsert("sales", replaced);
    }
    store.expectSameRows();
    const auto renamed = store.ids("sales", Filters::documentsFound(&db, "sales", QStringLiteral("new user"),
                                                                      {QStringLiteral("userName")}, std::nullopt,
                                                                      std::nullopt));
    EXPECT_EQ(renamed.size(), 1u);
    const auto gone = store.ids("sales", Filters::documentsFound(&db, "sales", QStringLiteral("y \"hi"),
                                                                   {QStringLiteral("userName")}, std::nullopt, std::nullopt));
    EXPECT_TRUE(gone.empty());
    // The index holds nothing the table does not: an integrity check of FTS5.
    for (const char *table : {"sales_search", "purchases_search", "items_search", "bonds_search"})
        EXPECT_NO_THROW(db.execute(std::string("INSERT INTO ") + table + "(" + table + ", rank) VALUES ('integrity-check', 1)"))
            << table;
}

// The warnings and errors Qt's log takes while it lives.
class LogKept
{
public:
    LogKept()
    {
        s_kept.clear();
        m_before = qInstallMessageHandler(&LogKept::keep);
    }
    ~LogKept() { qInstallMessageHandler(m_before); }
    const QStringList &all() const { return s_kept; }

private:
    static void keep(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_kept.append(text);
    }
    static inline QStringList s_kept;
    QtMessageHandler m_before = nullptr;
};

// The lists read the store on a connection of their own that refuses every write (the
// store reader's, in a read transaction): a text of one or two characters is looked up
// there among the index's terms as on the store's own connection, with LIKE's rows,
// nothing logged, and the connection refusing writes afterwards as before.
TEST(TextSearch, ShortTextsAreLookedUpOnAReadOnlyConnection)
{
    TextSearchStore store;
    store.fill();
    const std::unique_ptr<Database> reader = Database::openReadOnly(store.db->path());
    const QStringList sales = {QStringLiteral("invoiceNo"), QStringLiteral("customerName"), QStringLiteral("userName")};
    const QStringList purchases = {QStringLiteral("invoiceNo"), QStringLiteral("supplierName"), QStringLiteral("userName")};
    struct List
    {
        const char *name;
        const char *table;
        std::function<Filter(const QString &text, Database *store)> filter;
    };
    const auto documents = [](const std::string &table, QStringList columns) {
        return [table, columns](const QString &text, Database *on) {
            const QStringList searched = columns.isEmpty() ? BondsScreen::searchColumnsFor(text) : columns;
            return on ? Filters::documentsFound(on, table, text, searched, std::nullopt, std::nullopt)
                      : Filters::documentsMatching(text, searched, std::nullopt, std::nullopt);
        };
    };
    const List lists[] = {
        {"sales", "sales", documents("sales", sales)},
        {"purchases", "purchases", documents("purchases", purchases)},
        {"vouchers", "bonds", documents("bonds", {})},
        {"products", "items",
         [](const QString &text, Database *on) {
             if (!on)
                 return ProductsScreen::filterFor(text);
             const StoreRows rows(*on);
             return ProductsScreen::filterFor(text, &rows);
         }},
    };
    LogKept log;
    reader->exec("BEGIN");
    int found = 0;
    for (const char *typed : kTextSearchTexts) {
        const QString text = QString::fromUtf8(typed);
        if (TextSearch::holdsTrigram(text))
            continue;
        for (const List &list : lists) {
            const Filter indexed = list.filter(text, reader.get());
            EXPECT_NE(indexed.clause.find(kByCandidates), std::string::npos) << list.name << " \"" << typed << "\"";
            const auto expected = TextSearchStore::idsOn(*store.db, list.table, list.filter(text, nullptr));
            EXPECT_EQ(TextSearchStore::idsOn(*reader, list.table, indexed), expected) << list.name << " \"" << typed << "\"";
            found += expected.empty() ? 0 : 1;
        }
    }
    reader->exec("COMMIT");
    EXPECT_GT(found, 30);
    EXPECT_EQ(log.all(), QStringList());
    EXPECT_EQ(reader->scalar("PRAGMA query_only"), 1);
    EXPECT_THROW(reader->exec("DELETE FROM sales"), DatabaseError);
    EXPECT_THROW(reader->exec("CREATE TEMP TABLE scratch (n)"), DatabaseError);
}

// A text in more rows than the index serves well is searched by reading every row, and
// marked as too many to count at every key: counted up to a limit, the count stops
// there.
TEST(TextSearch, FrequentTextReadsEveryRow)
{
    TextSearchStore store;
    Database &db = *store.db;
    db.transaction([&] {
        for (int i = 0; i <= TextSearch::kMostCandidates; ++i)
            db.insert("sales", Json{{"id", ss(store.id())}, {"invoiceNo", std::to_string(i)}, {"customerName", "Walk-in"},
                                    {"userName", "Admin"}, {"createdAt", "2025-01-01T00:00:00.000"}});
    });
    const QStringList columns = {QStringLiteral("invoiceNo"), QStringLiteral("customerName"), QStringLiteral("userName")};
    const auto count = [&](const Filter &filter) {
        return db.scalar(Query::count("sales", filter), filter.args).get<qint64>();
    };
    const Filter frequent = Filters::documentsFound(&db, "sales", QStringLiteral("walk"), columns, std::nullopt, std::nullopt);
    EXPECT_EQ(frequent.clause, Filters::documentsMatching(QStringLiteral("walk"), columns, std::nullopt, std::nullopt).clause);
    EXPECT_TRUE(frequent.tooManyToCount);
    EXPECT_EQ(store.ids("sales", frequent).size(), size_t(TextSearch::kMostCandidates + 1));
    EXPECT_EQ(count(frequent), TextSearch::kMostCandidates + 1);
    for (const int upTo : {0, 1, 13, TextSearch::kMostCandidates + 1, TextSearch::kMostCandidates + 50}) {
        Filter counted = frequent;
        counted.countUpTo = upTo;
        EXPECT_EQ(count(counted), std::min(upTo, TextSearch::kMostCandidates + 1)) << upTo;
    }
    const Filter rare = Filters::documentsFound(&db, "sales", QStringLiteral("4999"), columns, std::nullopt, std::nullopt);
    EXPECT_NE(rare.clause.find(kByCandidates), std::string::npos);
    EXPECT_FALSE(rare.tooManyToCount);
    EXPECT_EQ(store.ids("sales", rare).size(), 1u);
    // So too a text of one or two characters, looked up among the trigrams it begins.
    const Filter shortFrequent = Filters::documentsFound(&db, "sales", QStringLiteral("wa"), columns, std::nullopt, std::nullopt);
    EXPECT_EQ(shortFrequent.clause, Filters::documentsMatching(QStringLiteral("wa"), columns, std::nullopt, std::nullopt).clause);
    EXPECT_TRUE(shortFrequent.tooManyToCount);
    const Filter shortRare = Filters::documentsFound(&db, "sales", QStringLiteral("49"), columns, std::nullopt, std::nullopt);
    EXPECT_NE(shortRare.clause.find(kByCandidates), std::string::npos);
    EXPECT_FALSE(shortRare.tooManyToCount);
    EXPECT_EQ(store.ids("sales", shortRare),
              store.ids("sales", Filters::documentsMatching(QStringLiteral("49"), columns, std::nullopt, std::nullopt)));
}

// An index read ahead a few pieces at a time is read in its pieces' order, each piece once,
// to its end; a table without an index has nothing to read.
TEST(TextSearch, ReadAheadReadsTheIndexToItsEndPieceByPiece)
{
    TextSearchStore store;
    store.fill();
    Database &db = *store.db;
    std::vector<qint64> pieces;
    for (const Json &row : db.query("SELECT id FROM sales_search_data ORDER BY id"))
        pieces.push_back(row["id"].get<qint64>());
    ASSERT_GT(pieces.size(), 3u);
    for (const int size : {1, 2, int(pieces.size()), int(pieces.size()) + 1}) {
        SCOPED_TRACE(size);
        std::vector<qint64> stops;
        std::optional<qint64> after;
        do {
            after = TextSearch::readAhead(db, "sales", after, size);
            if (after)
                stops.push_back(*after);
            ASSERT_LE(stops.size(), pieces.size());
        } while (after);
        // Each stop is the last piece of a full read; a short read ends it.
        std::vector<qint64> expected;
        for (size_t i = size_t(size) - 1; i < pieces.size(); i += size_t(size))
            expected.push_back(pieces[i]);
        EXPECT_EQ(stops, expected);
    }
    EXPECT_EQ(TextSearch::readAhead(db, "accounts", std::nullopt, 4), std::nullopt);
}

// A table written in bulk (as a recovery writes it) has its index and sums made afresh
// at the end; a bulk write that fails leaves them following each row as before.
TEST(TextSearch, BulkWriteMakesTheIndexAfresh)
{
    TextSearchStore store;
    Database &db = *store.db;
    auto triggers = [&] {
        return db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'").get<qint64>();
    };
    const qint64 before = triggers();
    EXPECT_THROW(db.transaction([&] {
        TextSearch::BulkWrite bulk(db, "bonds");
        EXPECT_LT(triggers(), before);
        throw std::runtime_error("the download broke");
    }),
                 std::runtime_error);
    EXPECT_EQ(triggers(), before);
    db.transaction([&] {
        TextSearch::BulkWrite sales(db, "sales");
        TextSearch::BulkWrite bonds(db, "bonds");
        store.fill();
        sales.finish();
        bonds.finish();
    });
    EXPECT_EQ(triggers(), before);
    EXPECT_TRUE(BalanceEngine::hasMonthSums(db));
    EXPECT_EQ(db.scalar("SELECT sum(debit) FROM bond_month_sums").get<qint64>(),
              db.scalar("SELECT count(*) * 100 FROM bonds").get<qint64>());
    EXPECT_GT(store.expectSameRows(), 40);
}

// A store made before the indexes (or with the selling screen's older index of two
// columns) gets them at start, filled from its rows.
TEST(TextSearch, StoreWithoutIndexesGetsThemFilled)
{
    TextSearchStore store;
    store.fill();
    Database &db = *store.db;
    for (const char *table : {"sales", "bonds"}) {
        const std::string name = std::string(table) + "_search";
        for (const char *suffix : {"_insert", "_delete", "_update"})
            db.exec("DROP TRIGGER " + name + suffix);
        db.exec("DROP TABLE " + name);
    }
    // An index that lost a trigger is made again too.
    db.exec("DROP TRIGGER purchases_search_update");
    db.exec("DROP TRIGGER items_search_insert");
    db.exec("DROP TRIGGER items_search_delete");
    db.exec("DROP TRIGGER items_search_update");
    db.exec("DROP TABLE items_search");
    db.exec("CREATE VIRTUAL TABLE items_search USING fts5(name, categoryName, content='items', content_rowid='rowid', "
            "tokenize='trigram')");
    ASSERT_TRUE(TextSearch::ensure(db));
    const auto columns = db.query("SELECT name FROM pragma_table_info('items_search')");
    EXPECT_EQ(columns.size(), 3u);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%\\_search\\_%' "
                        "ESCAPE '\\'").get<qint64>(),
              12);
    db.execute("UPDATE purchases SET supplierName = 'changed later' WHERE supplierName = 'محمد'");
    EXPECT_GT(store.expectSameRows(), 40);
}

// An index is filled in the table's row order, whatever index the table's scan would
// take: FTS5 writes out what it gathered each time a row number falls back, and the
// pieces it so wrote had to be merged again, rewriting the whole index. Here the
// vouchers' numbers run backwards against their row numbers (the covering index of the
// searched columns reads them last row first); the fill and its merge write about the
// index's own size, not several times it.
TEST(TextSearch, AFillWritesTheIndexOnce)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file(QStringLiteral("sarvo.db")));
    db->transaction([&] {
        for (int n = 3000; n > 0; --n) {
            const std::string key = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')).toStdString();
            db->insert("bonds", Json{{"id", "v" + key}, {"serialNo", "S" + key}, {"fromAccount", "a1"},
                                     {"fromName", "from " + key}, {"toAccount", "a2"}, {"toName", "to " + key},
                                     {"user", "u1"}, {"userName", "clerk " + key}, {"type", "transfer"},
                                     {"price", 1.0}, {"createdAt", "2025-01-01T00:00:00.000"}});
        }
    });
    for (const char *suffix : {"_insert", "_delete", "_update"})
        db->exec(std::string("DROP TRIGGER bonds_search") + suffix);
    db->exec("DROP TABLE bonds_search");
    int written = 0, highWater = 0;
    sqlite3_db_status(db->handle(), SQLITE_DBSTATUS_CACHE_WRITE, &written, &highWater, 1);
    ASSERT_TRUE(TextSearch::ensure(*db));
    sqlite3_db_status(db->handle(), SQLITE_DBSTATUS_CACHE_WRITE, &written, &highWater, 0);
    const qint64 indexPages =
        db->scalar("SELECT count(*) FROM dbstat WHERE name IN ('bonds_search_data', 'bonds_search_idx')").get<qint64>();
    ASSERT_GT(indexPages, 20);
    EXPECT_LT(written, 2 * indexPages + 20) << "index pages: " << indexPages;
    EXPECT_EQ(db->scalar("SELECT count(*) FROM bonds_search WHERE bonds_search MATCH 'S001234'").get<qint64>(), 1);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM bonds_search WHERE bonds_search MATCH 'clerk 002999'").get<qint64>(), 1);
}

// The tokenizer an older program registered for its indexes, here one that gives no
// token: enough to make such an index, as that program left it, in a test's store.
int olderCreate(void *, const char **, int, Fts5Tokenizer **out)
{
    static int instance = 0;
    *out = reinterpret_cast<Fts5Tokenizer *>(&instance);
    return SQLITE_OK;
}
void olderDelete(Fts5Tokenizer *) {}
int olderTokenize(Fts5Tokenizer *, void *, int, const char *, int, int (*)(void *, int, const char *, int, int, int))
{
    return SQLITE_OK;
}

// A store whose indexes an older program made with its own tokenizer ("ngram", which no
// other SQLite client knows) converts at its next start: SQLite drops an FTS5 table only
// when it knows the tokenizer, so the program drops them with a stand-in of it, and
// makes SQLite's own trigram indexes.
TEST(TextSearch, IndexesOfTheOlderProgramsTokenizerAreMadeAgain)
{
    TextSearchStore store;
    store.fill();
    Database &db = *store.db;
    fts5_api *api = nullptr;
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "SELECT fts5(?1)", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_pointer(st, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(st);
    sqlite3_finalize(st);
    ASSERT_NE(api, nullptr);
    static fts5_tokenizer older = {&olderCreate, &olderDelete, &olderTokenize};
    ASSERT_EQ(api->xCreateTokenizer(api, "ngram", nullptr, &older, nullptr), SQLITE_OK);
    for (const TextSearch::Index &index : TextSearch::indexes()) {
        const std::string name = TextSearch::indexName(index.table);
        std::string columns;
        for (const std::string &column : index.columns)
            columns += (columns.empty() ? "" : ", ") + column;
        for (const char *suffix : {"_insert", "_delete", "_update"})
            db.exec("DROP TRIGGER " + name + suffix);
        db.exec("DROP TABLE " + name);
        db.exec("CREATE VIRTUAL TABLE " + name + " USING fts5(" + columns + ", content='" + index.table
                + "', content_rowid='rowid', tokenize='ngram')");
        db.exec("CREATE TRIGGER " + name + "_insert AFTER INSERT ON " + index.table + " BEGIN INSERT INTO " + name
                + "(rowid) VALUES (new.rowid); END");
    }
    const QString path = store.dir.file(QStringLiteral("sarvo.db"));
    store.db.reset();
    // The next start, on a connection that knows no "ngram".
    store.db = openMigratedStore(path);
    EXPECT_TRUE(TextSearch::available());
    EXPECT_EQ(store.db->scalar("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%ngram%'").get<qint64>(), 0);
    EXPECT_EQ(store.db->scalar("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%tokenize=''trigram%'").get<qint64>(), 4);
    EXPECT_GT(store.expectSameRows(), 40);
}

} // namespace

// A control character (a NUL pasted, a scanner's tab) cannot be put to the index: the
// search is its LIKE alone, with the same rows as without the index, and never fails.
// An index that cannot be read leaves the search to its LIKE too.
TEST(TextSearch, ControlCharactersAndAnUnreadableIndexSearchAsLikeDoes)
{
    TextSearchStore store;
    store.fill();
    const QStringList columns = {QStringLiteral("invoiceNo"), QStringLiteral("customerName"), QStringLiteral("userName")};
    const auto withControl = [](const char *before, QChar control, const char *after) {
        return QString::fromUtf8(before) + control + QString::fromUtf8(after);
    };
    const QString texts[] = {withControl("ah", QChar(0), "mad"), withControl("", QChar(0), ""),
                             withControl("أحمد", QChar('\t'), ""), withControl("50", QChar(0x1f), "% off"),
                             withControl("ahmad", QChar('\n'), ""), withControl("", QChar(0x85), "x")};
    const auto sameRowsAsLike = [&store, &columns](const QString &text) {
        const Filter plain = Filters::documentsMatching(text, columns, std::nullopt, std::nullopt);
        Filter indexed;
        EXPECT_NO_THROW(indexed = Filters::documentsFound(store.db.get(), "sales", text, columns, std::nullopt,
                                                            std::nullopt));
        EXPECT_EQ(store.ids("sales", indexed), store.ids("sales", plain)) << text.toStdString();
    };
    for (const QString &text : texts) {
        EXPECT_FALSE(TextSearch::narrows(text)) << text.toStdString();
        sameRowsAsLike(text);
    }
    // What a search field searches for: the text without its control characters.
    EXPECT_EQ(TextSearch::cleaned(texts[0]), QStringLiteral("ahmad"));
    EXPECT_EQ(TextSearch::cleaned(texts[1]), QString());
    EXPECT_EQ(TextSearch::cleaned(texts[3]), QStringLiteral("50% off"));
    EXPECT_EQ(TextSearch::cleaned(QString::fromUtf8("أحمد صالح")), QString::fromUtf8("أحمد صالح"));

    store.db->exec("DROP TRIGGER sales_search_insert");
    store.db->exec("DROP TRIGGER sales_search_delete");
    store.db->exec("DROP TRIGGER sales_search_update");
    store.db->exec("DROP TABLE sales_search");
    sameRowsAsLike(QStringLiteral("ahmad"));
}
